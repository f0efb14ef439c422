// Bound call of a member function with one argument; the callable keeps its own
// copy of the argument, so a thread body never shares it with its creator.
#ifndef LANG_FUNC2_H
#define LANG_FUNC2_H

#include <lang/FuncBase.h>

namespace lang
{

template <class M, class P, class A>
class Func2 : public FuncBase
{
public:
    Func2(P object, M member, const A& argument) : m_member(member), m_object(object), m_argument(argument) {}

    void call() override { (m_object->*m_member)(m_argument); }
    FuncBase* clone() const override { return new Func2(*this); }

private:
    M m_member;
    P m_object;
    A m_argument;
};

} // namespace lang

#endif
