// The default manager on first need.
#include <hgr/ResourceManager.h>

#include <hgr/DefaultResourceManager.h>
#include <hgr/Globals.h>

namespace hgr
{

ResourceManager::~ResourceManager()
{
}

// Creates the holder and then the manager the first time it is needed; after that the same manager
// is returned and device is ignored, so only the device of the first call is used.
ResourceManager* ResourceManager::getDefault(gr::Context* device)
{
    Globals::ResourceManagerHolder* holder = Globals::getResourceManagerHolder();
    if (!holder)
        holder = Globals::createResourceManagerHolder();
    if (!holder->manager)
        holder->manager = new DefaultResourceManager(device);
    return holder->manager.get();
}

} // namespace hgr
