// Told when a platform store's availability changes. This platform has no
// such store, so nothing calls it; the game implements it to run unchanged.
#ifndef COMMON_SERVICES_NOOKSTORESTATUSLISTENER_H
#define COMMON_SERVICES_NOOKSTORESTATUSLISTENER_H

class NookStoreStatusListener
{
public:
    virtual ~NookStoreStatusListener() {}
    virtual void onStoreStatusChanged() = 0;
};

#endif
