// Opening other programs; on this platform the game opens documents itself, so the service only exists.
#include <pf/Launcher.h>

namespace pf
{

Launcher::Launcher() : m_impl(new LauncherImpl)
{
}

} // namespace pf
