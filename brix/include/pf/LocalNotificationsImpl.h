// Local notifications emulated inside the process: they fall due on the
// platform clock while the program runs and are handed to the listeners by
// polling, at most one per poll.
#ifndef PF_LOCALNOTIFICATIONSIMPL_H
#define PF_LOCALNOTIFICATIONSIMPL_H

#include <pf/LocalNotification.h>

#include <lang/Array.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <lang/String.h>

#include <cstdint>

namespace pf
{

class LocalNotificationsListener;

class LocalNotificationsImpl : public lang::Object
{
public:
    LocalNotificationsImpl();

    // Queues a notification due seconds from now (whole milliseconds of
    // seconds x 1000 in float arithmetic, truncated toward zero). A delay no
    // millisecond count can hold is clamped: a huge one to the farthest time
    // the clock can name, a hugely negative one to the earliest, and NaN
    // counts as 0 (due at once).
    // Always true.
    bool addNotificationAfter(const lang::String& id, float seconds, const lang::String& text);
    // Removes the first queued notification with exactly this id; false when none.
    bool removeNotification(const lang::String& id);
    void removeAllNotifications();

    // Not owned. A listener already in the list is not added again.
    void addListener(LocalNotificationsListener* listener);
    // Removes the first occurrence.
    void removeListener(LocalNotificationsListener* listener);

    // Delivers the first queued notification that is due to every listener,
    // in list order, and takes it off the queue. Nothing when none is due.
    void update();

    const lang::Array<lang::Ptr<LocalNotification>>& getQueue() const { return m_queue; }
    const lang::Array<LocalNotificationsListener*>& getListeners() const { return m_listeners; }

    // The whole milliseconds in a delay of seconds, clamped as above.
    static int64_t delayMillis(float seconds);

private:
    lang::Array<LocalNotificationsListener*> m_listeners;
    lang::Array<lang::Ptr<LocalNotification>> m_queue;
};

} // namespace pf

#endif
