// Root of every engine exception: one lang::Format message, thrown by value.
#ifndef LANG_THROWABLE_H
#define LANG_THROWABLE_H

#include <lang/Format.h>

namespace lang
{

class Throwable
{
public:
    // Empty message, no log line (used where allocation has already failed).
    Throwable();
    // Copies the message and logs "Created Throwable( "<message>" )" through debugPrint.
    explicit Throwable(const Format& message);

    const Format& getMessage() const { return m_message; }

    // Reports a caught failure: "EXCEPTION: <message>" on the standard output and
    // the "C++ Exception Generated!" box; Abort ends the process with exit code -1,
    // Retry and Ignore return.
    static void showMessageBox(const Throwable& e);

private:
    Format m_message;
};

} // namespace lang

#endif
