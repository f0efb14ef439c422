// The local notifications' listener registration.
#include "Notifications.h"

Notifications::Notifications(std::function<void(const lang::String& id)> arrived) :
    m_arrived(std::move(arrived)), m_notifications(new pf::LocalNotifications)
{
    // Removing first keeps this listener from being registered twice.
    m_notifications->removeListener(this);
    m_notifications->addListener(this);
}

Notifications::~Notifications()
{
    // After this, no notification calls back into the destroyed object.
    m_notifications->removeListener(this);
}
