// Owning handle of one bound call, and lang::makeFunc to build one.
#ifndef LANG_FUNC_H
#define LANG_FUNC_H

#include <lang/Func1.h>
#include <lang/Func2.h>
#include <lang/FuncBase.h>

namespace lang
{

class Func
{
public:
    Func() : m_func(nullptr) {}
    // Takes ownership of func.
    explicit Func(FuncBase* func) : m_func(func) {}
    // Copies clone the callable: every handle owns its own.
    Func(const Func& other) : m_func(other.m_func ? other.m_func->clone() : nullptr) {}
    Func(Func&& other) noexcept : m_func(other.m_func) { other.m_func = nullptr; }
    ~Func() { delete m_func; }

    Func& operator=(const Func& other)
    {
        if (this != &other)
        {
            FuncBase* copy = other.m_func ? other.m_func->clone() : nullptr;
            delete m_func;
            m_func = copy;
        }
        return *this;
    }

    Func& operator=(Func&& other) noexcept
    {
        if (this != &other)
        {
            delete m_func;
            m_func = other.m_func;
            other.m_func = nullptr;
        }
        return *this;
    }

    FuncBase* get() const { return m_func; }
    explicit operator bool() const { return m_func != nullptr; }
    // Runs the bound call; an empty handle does nothing.
    void operator()() const
    {
        if (m_func)
            m_func->call();
    }

private:
    FuncBase* m_func;
};

// A call of object->*member().
template <class P, class M>
Func makeFunc(P object, M member)
{
    return Func(new Func1<M, P>(object, member));
}

// A call of object->*member(argument) with a copy of argument.
template <class P, class M, class A>
Func makeFunc(P object, M member, const A& argument)
{
    return Func(new Func2<M, P, A>(object, member, argument));
}

} // namespace lang

#endif
