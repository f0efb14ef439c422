// Base class of every reference-counted engine object: a virtual destructor
// and an intrusive count that lang::Ptr raises and lowers.
#ifndef LANG_OBJECT_H
#define LANG_OBJECT_H

#include <atomic>

namespace lang
{

class Object
{
public:
    // A fresh object is owned by nobody: the first Ptr that takes it makes the count 1.
    Object() : m_refs(0) {}

    // A copy is a new object with its own owners; the count is never copied.
    Object(const Object&) : m_refs(0) {}
    Object& operator=(const Object&) { return *this; }

    virtual ~Object();

    void addReference() { m_refs.fetch_add(1, std::memory_order_relaxed); }

    // Destroys the object when the last reference goes away.
    void release()
    {
        if (m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

    int referenceCount() const { return m_refs.load(std::memory_order_relaxed); }

private:
    // Atomic only so that an object handed to another thread (audio clips) does not
    // tear its count; ownership rules are otherwise those of a plain counter.
    std::atomic<int> m_refs;
};

} // namespace lang

#endif
