// The single throw path of the graphics subsystem.
#include <gr/throwGraphicsException.h>

#include <gr/GraphicsException.h>

namespace gr
{

void throwGraphicsException(const lang::Throwable& e)
{
    throw GraphicsException(e);
}

void throwGraphicsException(const lang::Format& message)
{
    throw GraphicsException(message);
}

} // namespace gr
