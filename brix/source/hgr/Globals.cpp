// The default-manager holder.
#include <hgr/Globals.h>

namespace hgr
{

namespace
{

// There is one holder for the whole program; it starts empty and is made by
// createResourceManagerHolder().
Globals::ResourceManagerHolder* holder = nullptr;

} // namespace

Globals::ResourceManagerHolder* Globals::createResourceManagerHolder()
{
    // Creating again deletes the previous holder, so pointers obtained from it before this call no
    // longer point at a live holder.
    releaseResourceManagerHolder();
    holder = new ResourceManagerHolder;
    return holder;
}

Globals::ResourceManagerHolder* Globals::getResourceManagerHolder()
{
    return holder;
}

void Globals::releaseResourceManagerHolder()
{
    ResourceManagerHolder* old = holder;
    // The global is cleared before the delete, so getResourceManagerHolder() called while the
    // holder is being destroyed returns null.
    holder = nullptr;
    delete old;
}

} // namespace hgr
