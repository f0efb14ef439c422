// Local notifications kept in memory and delivered by polling.
#include <pf/LocalNotificationsImpl.h>
#include <pf/LocalNotificationsListener.h>

#include <lang/debugPrint.h>
#include <platform/Clock.h>

#include <cmath>
#include <limits>

namespace pf
{

namespace
{

int64_t now()
{
    return platform::Clock::current().millis();
}

// a + b without overflow: sums past the ends stop at them.
int64_t saturatingAdd(int64_t a, int64_t b)
{
    if (b > 0 && a > std::numeric_limits<int64_t>::max() - b)
        return std::numeric_limits<int64_t>::max();
    if (b < 0 && a < std::numeric_limits<int64_t>::min() - b)
        return std::numeric_limits<int64_t>::min();
    return a + b;
}

} // namespace

LocalNotificationsImpl::LocalNotificationsImpl()
{
}

int64_t LocalNotificationsImpl::delayMillis(float seconds)
{
    // In float, as the delays were always reckoned: in double, 0.005 s would
    // be 4 ms, not 5.
    const float ms = seconds * 1000.0f;
    if (std::isnan(ms))
        return 0;
    // 2^63 is exactly representable; every float below it converts safely.
    const float limit = 9223372036854775808.0f;
    if (ms >= limit)
        return std::numeric_limits<int64_t>::max();
    if (ms <= -limit)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(ms);
}

bool LocalNotificationsImpl::addNotificationAfter(const lang::String& id, float seconds, const lang::String& text)
{
    const int64_t due = saturatingAdd(now(), delayMillis(seconds));
    lang::debugPrint("LocalNotificationsImpl::addNotificationAfter(%g): [%s]: %s\n", static_cast<double>(seconds),
                     id.c_str(), text.c_str());
    m_queue.add(new LocalNotification(due, id, text));
    return true;
}

bool LocalNotificationsImpl::removeNotification(const lang::String& id)
{
    for (int i = 0; i < m_queue.size(); ++i)
    {
        if (m_queue[i]->getID() == id)
        {
            m_queue.remove(i);
            return true;
        }
    }
    return false;
}

void LocalNotificationsImpl::removeAllNotifications()
{
    m_queue.clear();
}

void LocalNotificationsImpl::addListener(LocalNotificationsListener* listener)
{
    if (m_listeners.indexOf(listener) < 0)
        m_listeners.add(listener);
}

void LocalNotificationsImpl::removeListener(LocalNotificationsListener* listener)
{
    int index = m_listeners.indexOf(listener);
    if (index >= 0)
        m_listeners.remove(index);
}

void LocalNotificationsImpl::update()
{
    const int64_t time = now();
    lang::Ptr<LocalNotification> due;
    for (int i = 0; i < m_queue.size() && !due; ++i)
    {
        if (m_queue[i]->getDueTime() <= time)
            due = m_queue[i];
    }
    if (!due)
        return;

    // Listeners may change the queue or the listener list while they are
    // told: they are told from a copy, and the delivered notification is
    // found again afterwards by identity (it may already be gone).
    lang::Array<LocalNotificationsListener*> listeners = m_listeners;
    for (int i = 0; i < listeners.size(); ++i)
        listeners[i]->onNotification(due->getID());

    int index = m_queue.indexOf(due);
    if (index >= 0)
        m_queue.remove(index);
}

} // namespace pf
