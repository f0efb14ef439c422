// The event source interface's out-of-line destructor.
#include <platform/EventSource.h>

namespace platform
{

EventSource::~EventSource() = default;

} // namespace platform
