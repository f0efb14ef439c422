// The OpenGL context interface's out-of-line destructor.
#include <platform/GLContext.h>

namespace platform
{

GLContext::~GLContext() = default;

} // namespace platform
