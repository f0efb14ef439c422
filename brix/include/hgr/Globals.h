// Process-wide state of the hgr library: the holder of the default resource manager.
#ifndef HGR_GLOBALS_H
#define HGR_GLOBALS_H

#include <hgr/ResourceManager.h>
#include <lang/Ptr.h>

namespace hgr
{

class Globals
{
public:
    // The cell that holds the default manager.
    class ResourceManagerHolder
    {
    public:
        lang::Ptr<ResourceManager> manager;
    };

    // Releases an existing holder (and its reference to its manager) and
    // creates a new, empty one.
    static ResourceManagerHolder* createResourceManagerHolder();
    // The holder, null when absent.
    static ResourceManagerHolder* getResourceManagerHolder();
    // Releases the holder and its manager reference (program shutdown).
    static void releaseResourceManagerHolder();

private:
    Globals() = delete;
};

} // namespace hgr

#endif
