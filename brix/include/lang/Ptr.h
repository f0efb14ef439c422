// Intrusive smart pointer to a lang::Object: copies share the object and the
// last one released deletes it.
#ifndef LANG_PTR_H
#define LANG_PTR_H

#include <lang/Object.h>

#include <cstddef>

namespace lang
{

template <class T>
class Ptr
{
public:
    Ptr() : m_obj(nullptr) {}

    // Not explicit, so a raw pointer converts implicitly and takes a reference; a fresh Object
    // goes from count 0 to 1.
    Ptr(T* obj) : m_obj(obj)
    {
        if (m_obj)
            m_obj->addReference();
    }

    Ptr(const Ptr& other) : m_obj(other.m_obj)
    {
        if (m_obj)
            m_obj->addReference();
    }

    // Compiles only where U* converts to T*.
    template <class U>
    Ptr(const Ptr<U>& other) : m_obj(other.get())
    {
        if (m_obj)
            m_obj->addReference();
    }

    // Moves the reference without touching the count; the source is left null.
    Ptr(Ptr&& other) noexcept : m_obj(other.m_obj) { other.m_obj = nullptr; }

    ~Ptr() { reset(); }

    // The new object is referenced before the old one is released, so assigning
    // an object to the pointer that already holds it cannot delete it.
    Ptr& operator=(T* obj)
    {
        if (obj)
            obj->addReference();
        T* old = m_obj;
        m_obj = obj;
        if (old)
            old->release();
        return *this;
    }

    // Goes through operator=(T*), so self-assignment keeps the object alive.
    Ptr& operator=(const Ptr& other) { return *this = other.m_obj; }

    template <class U>
    Ptr& operator=(const Ptr<U>& other)
    {
        return *this = other.get();
    }

    Ptr& operator=(Ptr&& other) noexcept
    {
        // Needed: without it, a self-move would null m_obj and then release the object it still
        // pointed to.
        if (this != &other)
        {
            T* old = m_obj;
            m_obj = other.m_obj;
            other.m_obj = nullptr;
            if (old)
                old->release();
        }
        return *this;
    }

    void reset()
    {
        // The field is cleared before release, so code run by the object's destructor sees this
        // pointer already null.
        T* old = m_obj;
        m_obj = nullptr;
        if (old)
            old->release();
    }

    // get and ptr return the same pointer; neither changes the count.
    T* get() const { return m_obj; }
    T* ptr() const { return m_obj; }
    T* operator->() const { return m_obj; }
    T& operator*() const { return *m_obj; }
    explicit operator bool() const { return m_obj != nullptr; }

private:
    T* m_obj;
};

// The comparisons compare addresses only, never the pointed-to objects.
template <class T, class U>
bool operator==(const Ptr<T>& a, const Ptr<U>& b)
{
    return a.get() == b.get();
}
template <class T, class U>
bool operator!=(const Ptr<T>& a, const Ptr<U>& b)
{
    return a.get() != b.get();
}
template <class T, class U>
bool operator==(const Ptr<T>& a, const U* b)
{
    return a.get() == b;
}
template <class T, class U>
bool operator!=(const Ptr<T>& a, const U* b)
{
    return a.get() != b;
}
template <class T, class U>
bool operator==(const U* a, const Ptr<T>& b)
{
    return a == b.get();
}
template <class T, class U>
bool operator!=(const U* a, const Ptr<T>& b)
{
    return a != b.get();
}
template <class T>
bool operator==(const Ptr<T>& a, std::nullptr_t)
{
    return a.get() == nullptr;
}
template <class T>
bool operator!=(const Ptr<T>& a, std::nullptr_t)
{
    return a.get() != nullptr;
}

} // namespace lang

#endif
