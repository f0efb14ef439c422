// Receives the scheduled local notifications whose time has come.
#ifndef PF_LOCALNOTIFICATIONSLISTENER_H
#define PF_LOCALNOTIFICATIONSLISTENER_H

#include <lang/String.h>

namespace pf
{

class LocalNotificationsListener
{
public:
    virtual ~LocalNotificationsListener() {}
    // id is what the notification was scheduled with.
    virtual void onNotification(const lang::String& id) = 0;
};

} // namespace pf

#endif
