// The platform services interface: the destructor and the services that a
// platform without them may leave as they are.
#include <framework/OSInterface.h>

namespace framework
{

OSInterface::~OSInterface()
{
}

lang::String OSInterface::getClipboardText() const
{
    return "";
}

} // namespace framework
