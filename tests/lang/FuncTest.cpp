// Bound calls: lang::Func1, lang::Func2 through lang::makeFunc, and the owning
// lang::Func handle.
#include <lang/Func.h>
#include <lang/String.h>

#include <gtest/gtest.h>

#include <string>

using lang::Func;
using lang::makeFunc;

namespace
{

struct Target
{
    int calls = 0;
    std::string last;

    void poke() { ++calls; }
    void take(const lang::String& s) { last = s.c_str(); }
    void takeInt(int n) { calls += n; }
};

struct Base
{
    virtual ~Base() {}
    virtual void hit() { which = "base"; }
    std::string which;
};

struct Derived : Base
{
    void hit() override { which = "derived"; }
};

} // namespace

TEST(Func, CallsTheBoundMember)
{
    Target t;
    // No argument is bound, and calling the handle and calling through get() reach the same
    // member. Binding 5 to takeInt then raises calls from 2 to 7.
    Func f = makeFunc(&t, &Target::poke);
    f();
    f.get()->call();
    EXPECT_EQ(2, t.calls);

    makeFunc(&t, &Target::takeInt, 5)();
    EXPECT_EQ(7, t.calls);

    // A virtual member dispatches on the object.
    Derived d;
    // The member is taken through Base, but the call dispatches to Derived::hit.
    makeFunc(static_cast<Base*>(&d), &Base::hit)();
    EXPECT_EQ("derived", d.which);
}

// makeFunc stores its own copy of the String, so changing and destroying the caller's variable
// leaves the bound text intact. Copying clones the argument too. Moving leaves the source empty,
// which tests false.
TEST(Func, KeepsItsOwnCopyOfTheArgument)
{
    Target t;
    Func f;
    {
        lang::String text("an argument that lives on the heap");
        f = makeFunc(&t, &Target::take, text);
        text = "changed";
    }
    Func copy = f; // clones, argument included
    f = Func();
    EXPECT_FALSE(f);
    copy();
    EXPECT_EQ("an argument that lives on the heap", t.last);

    Func moved(std::move(copy));
    EXPECT_FALSE(copy);
    t.last.clear();
    moved();
    EXPECT_EQ("an argument that lives on the heap", t.last);

    Func empty;
    empty(); // does nothing
}
