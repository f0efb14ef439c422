// Test helper of the container tests: an object that counts the instances
// alive, so that a test sees a container release what it held.
#ifndef TESTS_LANG_COUNTED_H
#define TESTS_LANG_COUNTED_H

#include <lang/Object.h>

class Counted : public lang::Object
{
public:
    static inline int alive = 0;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
};

#endif
