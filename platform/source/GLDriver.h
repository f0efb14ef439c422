// Keeping the OpenGL driver loaded for the life of the process. Private to
// the platform layer.
#ifndef PLATFORM_GLDRIVER_H
#define PLATFORM_GLDRIVER_H

namespace platform
{

// Marks every piece of the GL stack that is mapped now (the vendor library,
// the dispatch library, the driver it picked) so that no dlclose unmaps it.
// Called as soon as something has loaded them: a window made for OpenGL loads
// the driver to read its extensions, even before any context of ours exists.
void pinLoadedGLDrivers();

} // namespace platform

#endif
