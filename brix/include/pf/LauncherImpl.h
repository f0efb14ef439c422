// The platform side of the launcher: only the observer slot, which nothing
// sets on this platform because nothing is launched through it.
#ifndef PF_LAUNCHERIMPL_H
#define PF_LAUNCHERIMPL_H

#include <lang/Object.h>

namespace pf
{

class LauncherImpl : public lang::Object
{
public:
    LauncherImpl() : m_observer(nullptr) {}

    // Null: no launched program ever reports back here.
    void* getObserver() const { return m_observer; }

private:
    void* m_observer;
};

} // namespace pf

#endif
