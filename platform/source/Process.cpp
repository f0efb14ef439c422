// The process interface's out-of-line destructor.
#include <platform/Process.h>

namespace platform
{

Process::~Process() = default;

} // namespace platform
