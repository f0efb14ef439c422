// The single throw path of the graphics subsystem.
#ifndef GR_THROWGRAPHICSEXCEPTION_H
#define GR_THROWGRAPHICSEXCEPTION_H

#include <lang/Format.h>
#include <lang/Throwable.h>

namespace gr
{

// Throws a gr::GraphicsException carrying the message of e.
[[noreturn]] void throwGraphicsException(const lang::Throwable& e);
// Throws a gr::GraphicsException with the formatted message.
[[noreturn]] void throwGraphicsException(const lang::Format& message);

} // namespace gr

#endif
