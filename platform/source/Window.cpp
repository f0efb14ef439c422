// The window interface's out-of-line destructor.
#include <platform/Window.h>

namespace platform
{

Window::~Window() = default;

} // namespace platform
