// Scheduled local notifications.
#include <pf/LocalNotifications.h>

namespace pf
{

LocalNotifications::LocalNotifications() : m_impl(new LocalNotificationsImpl)
{
}

} // namespace pf
