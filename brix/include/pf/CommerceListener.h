// Receives the answers of a platform store. This platform has no store, so
// nothing ever calls these; the game implements them to run unchanged.
#ifndef PF_COMMERCELISTENER_H
#define PF_COMMERCELISTENER_H

#include <lang/String.h>

namespace pf
{

class CommerceListener
{
public:
    virtual ~CommerceListener() {}
    virtual void onPurchaseCompleted(const lang::String& itemID) = 0;
    virtual void onPurchaseFailed(const lang::String& itemID) = 0;
    virtual void onPurchasesRestored() = 0;
};

} // namespace pf

#endif
