// The platform services interface; only its destructor has a body.
#include <framework/OSInterface.h>

namespace framework
{

OSInterface::~OSInterface()
{
}

} // namespace framework
