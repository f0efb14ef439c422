// End of a use of a device object: commit its pending changes, then drop the reference.
#ifndef GR_COMMITANDRELEASE_H
#define GR_COMMITANDRELEASE_H

#include <gr/ContextObject.h>
#include <lang/Ptr.h>

#include <utility>

namespace gr
{

// Calls commit on the object (when there is one) and then releases the
// reference. Should commit throw, the reference is still released.
template <class T>
void commitAndRelease(lang::Ptr<T>& object)
{
    lang::Ptr<T> held(std::move(object));
    if (held)
        static_cast<ContextObject*>(held.get())->commit();
}

} // namespace gr

#endif
