// Default slots of the device objects.
#include <gr/ContextObject.h>

namespace gr
{

ContextObject::~ContextObject()
{
}

void ContextObject::setFlags(int)
{
}

void ContextObject::commit()
{
}

int ContextObject::getKind() const
{
    return KIND;
}

} // namespace gr
