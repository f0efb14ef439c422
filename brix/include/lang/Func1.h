// Bound call of a member function without arguments on an object that the
// callable neither owns nor reference-counts.
#ifndef LANG_FUNC1_H
#define LANG_FUNC1_H

#include <lang/FuncBase.h>

namespace lang
{

template <class M, class P>
class Func1 : public FuncBase
{
public:
    Func1(P object, M member) : m_member(member), m_object(object) {}

    void call() override { (m_object->*m_member)(); }
    FuncBase* clone() const override { return new Func1(*this); }

private:
    M m_member;
    P m_object;
};

} // namespace lang

#endif
