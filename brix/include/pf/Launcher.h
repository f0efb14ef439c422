// Opening other programs; on this platform the game opens documents itself, so the service only exists.
#ifndef PF_LAUNCHER_H
#define PF_LAUNCHER_H

#include <pf/LauncherImpl.h>

#include <lang/Ptr.h>

namespace pf
{

class Launcher : public lang::Object
{
public:
    Launcher();

    LauncherImpl* impl() const { return m_impl.get(); }

private:
    lang::Ptr<LauncherImpl> m_impl;
};

} // namespace pf

#endif
