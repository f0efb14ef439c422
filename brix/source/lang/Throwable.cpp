// Root of the engine's exceptions: creation log line and the report box for
// failures that the script host catches.
#include <lang/Throwable.h>
#include <lang/debugPrint.h>

#include <platform/MessageBox.h>

#include <cstdio>
#include <cstdlib>

namespace lang
{

Throwable::Throwable()
{
}

Throwable::Throwable(const Format& message) : m_message(message)
{
    char text[256];
    m_message.format(text, sizeof(text));
    debugPrint("Created Throwable( \"%s\" )\n", text);
}

void Throwable::showMessageBox(const Throwable& e)
{
    String message = e.getMessage().toString();
    printf("EXCEPTION: %s\n", message.c_str());
    fflush(stdout);
    platform::MessageBoxAnswer answer = platform::showMessageBox(nullptr, "C++ Exception Generated!", message.c_str(),
                                                                 platform::MessageBoxButtons::AbortRetryIgnore);
    if (answer == platform::MessageBoxAnswer::Abort)
    {
        // Ends at once, as the user asked: no static destructors, no atexit handlers.
        fflush(nullptr);
        std::_Exit(-1);
    }
}

} // namespace lang
