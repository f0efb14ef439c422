// The single throw path of the graphics subsystem.
#include <gr/throwGraphicsException.h>

#include <gr/GraphicsException.h>

namespace gr
{

void throwGraphicsException(const lang::Throwable& e)
{
    throw GraphicsException(e);
}

} // namespace gr
