// The renderer factory of the entry.
#include <framework/win32/createDevice.h>

#include <framework/win32/EntryParts.h>
#include <gr/Context.h>
#include <gr/GraphicsException.h>
#include <lang/Format.h>
#include <lang/String.h>

namespace framework
{

namespace
{

// Each type has one factory in parts. An unknown type or a missing factory throws "Not supported",
// the same as a factory that fails.
gr::Context* createOne(int type, const EntryParts& parts, platform::Window& window, int orientation)
{
    switch (type)
    {
    case gr::Context::RENDERER_OPENGL_2_0:
        if (parts.createGL2Device)
            return parts.createGL2Device(window);
        break;
    case gr::Context::RENDERER_OPENGL_1_4:
        if (parts.createGL1Device)
            return parts.createGL1Device(window, orientation);
        break;
    default:
        break;
    }
    throw gr::GraphicsException(lang::Format("Not supported"));
}

} // namespace

gr::Context* createDevice(const lang::Array<int32_t>& renderers, const EntryParts& parts, platform::Window& window,
                          int orientation)
{
    // This is a copy, so the caller's list stays unchanged. An empty list means GL 2.0 first, then
    // GL 1.4.
    lang::Array<int32_t> types = renderers;
    if (types.isEmpty())
    {
        types.add(gr::Context::RENDERER_OPENGL_2_0);
        types.add(gr::Context::RENDERER_OPENGL_1_4);
    }
    lang::String reasons;
    // Types are tried in order, and the first device made is returned. Each failure adds its
    // renderer name and message to reasons.
    for (int i = 0; i < types.size(); ++i)
    {
        try
        {
            return createOne(types[i], parts, window, orientation);
        }
        catch (const lang::Throwable& e)
        {
            reasons += lang::Format("{0} renderer not supported! Reason:\n{1}\n\n",
                                    gr::Context::getRendererName(types[i]), e.getMessage().toString())
                           .toString();
        }
    }
    // All types failed: the message holds every reason in the order tried.
    throw gr::GraphicsException(lang::Format("{0}", reasons));
}

} // namespace framework
