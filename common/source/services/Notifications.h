// The local notifications: scheduled by id after some seconds, and each one
// due handed to the owner's function, one per frame's update().
#ifndef COMMON_SERVICES_NOTIFICATIONS_H
#define COMMON_SERVICES_NOTIFICATIONS_H

#include <lang/Ptr.h>
#include <lang/String.h>
#include <pf/LocalNotifications.h>
#include <pf/LocalNotificationsListener.h>

#include <functional>

class Notifications : private pf::LocalNotificationsListener
{
public:
    // arrived gets the id a due notification was scheduled with.
    explicit Notifications(std::function<void(const lang::String& id)> arrived);
    ~Notifications() override;

    Notifications(const Notifications&) = delete;
    Notifications& operator=(const Notifications&) = delete;

    bool add(const lang::String& id, float seconds, const lang::String& text)
    {
        return m_notifications->addNotificationAfter(id, seconds, text);
    }
    // The first scheduled of the id; false when none is left.
    bool remove(const lang::String& id) { return m_notifications->removeNotification(id); }
    void removeAll() { m_notifications->removeAllNotifications(); }
    // Once per frame: hands on a due notification.
    void update() { m_notifications->update(); }

private:
    std::function<void(const lang::String&)> m_arrived;
    lang::Ptr<pf::LocalNotifications> m_notifications;

    void onNotification(const lang::String& id) override { m_arrived(id); }
};

#endif
