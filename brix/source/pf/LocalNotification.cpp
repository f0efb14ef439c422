// One scheduled local notification.
#include <pf/LocalNotification.h>

namespace pf
{

LocalNotification::LocalNotification(int64_t dueMillis, const lang::String& id, const lang::String& text) :
    m_due(dueMillis), m_id(id), m_text(text)
{
}

} // namespace pf
