// The renderer factory: the configured renderer types tried in turn.
#ifndef FRAMEWORK_CREATEDEVICE_H
#define FRAMEWORK_CREATEDEVICE_H

#include <lang/Array.h>

#include <cstdint>

namespace gr
{
class Context;
}

namespace platform
{
class Window;
}

namespace framework
{

struct EntryParts;

// An empty list means OpenGL 2.0, then OpenGL 1.x. The first device made is
// the result (it derives from lang::Object; the caller holds it). A type
// whose device refuses with a lang::Throwable adds "{0} renderer not
// supported! Reason:\n{1}\n\n" to the reasons; other types refuse with
// "Not supported". When none works, gr::GraphicsException with the reasons.
gr::Context* createDevice(const lang::Array<int32_t>& renderers, const EntryParts& parts, platform::Window& window,
                          int orientation);

} // namespace framework

#endif
