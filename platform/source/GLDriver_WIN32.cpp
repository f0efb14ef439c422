// The system's opengl32 stays loaded while the process runs: nothing to pin.
#include "GLDriver.h"

namespace platform
{

void pinLoadedGLDrivers()
{
}

} // namespace platform
