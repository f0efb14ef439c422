// Scheduled local notifications: the service object the game holds, with
// the in-process emulation behind it.
#ifndef PF_LOCALNOTIFICATIONS_H
#define PF_LOCALNOTIFICATIONS_H

#include <pf/LocalNotificationsImpl.h>

#include <lang/Ptr.h>

namespace pf
{

class LocalNotifications : public lang::Object
{
public:
    // No listeners, nothing queued.
    LocalNotifications();

    bool addNotificationAfter(const lang::String& id, float seconds, const lang::String& text)
    {
        return m_impl->addNotificationAfter(id, seconds, text);
    }
    bool removeNotification(const lang::String& id) { return m_impl->removeNotification(id); }
    void removeAllNotifications() { m_impl->removeAllNotifications(); }
    void addListener(LocalNotificationsListener* listener) { m_impl->addListener(listener); }
    void removeListener(LocalNotificationsListener* listener) { m_impl->removeListener(listener); }
    // Called once per frame.
    void update() { m_impl->update(); }

    LocalNotificationsImpl* impl() const { return m_impl.get(); }

private:
    lang::Ptr<LocalNotificationsImpl> m_impl;
};

} // namespace pf

#endif
