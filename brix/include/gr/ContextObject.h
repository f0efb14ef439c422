// Base of every object a rendering device creates. Users hold the objects
// through lang::Ptr; each object must be released before its device.
#ifndef GR_CONTEXTOBJECT_H
#define GR_CONTEXTOBJECT_H

#include <lang/Object.h>

namespace gr
{

class ContextObject : public lang::Object
{
public:
    // The kind every object class of this program reports.
    static const int KIND = 3;

    // Releases the object's device resources.
    ~ContextObject() override;

    // Stores usage flags; nothing by default.
    virtual void setFlags(int flags);
    // Makes pending changes visible to the device; nothing by default.
    virtual void commit();
    virtual int getKind() const;
};

} // namespace gr

#endif
