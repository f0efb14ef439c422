// Failure of a rendering device or one of its objects.
#ifndef GR_GRAPHICSEXCEPTION_H
#define GR_GRAPHICSEXCEPTION_H

#include <lang/Exception.h>

namespace gr
{

class GraphicsException : public lang::Exception
{
public:
    GraphicsException() {}
    explicit GraphicsException(const lang::Format& message) : lang::Exception(message) {}
    // Takes the message of another exception without logging it again.
    explicit GraphicsException(const lang::Throwable& other) : lang::Exception(other) {}
};

} // namespace gr

#endif
