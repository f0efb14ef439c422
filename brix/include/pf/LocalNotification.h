// One scheduled local notification: when it falls due, what it is called and
// what it says.
#ifndef PF_LOCALNOTIFICATION_H
#define PF_LOCALNOTIFICATION_H

#include <lang/Object.h>
#include <lang/String.h>

#include <cstdint>

namespace pf
{

class LocalNotification : public lang::Object
{
public:
    LocalNotification(int64_t dueMillis, const lang::String& id, const lang::String& text);

    // Milliseconds of the clock the notifications are scheduled on.
    int64_t getDueTime() const { return m_due; }
    const lang::String& getID() const { return m_id; }
    const lang::String& getText() const { return m_text; }

private:
    int64_t m_due;
    lang::String m_id;
    lang::String m_text;
};

} // namespace pf

#endif
