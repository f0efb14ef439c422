// lang::Object reference counts through lang::Ptr: ownership, self-assignment
// and deletion exactly once.
#include <gtest/gtest.h>

#include <lang/Object.h>
#include <lang/Ptr.h>

using lang::Ptr;

namespace
{

// Counts its own destruction through the caller's counter, so each test can see when and how often
// the object is deleted.
class Counted : public lang::Object
{
public:
    explicit Counted(int* deletions) : m_deletions(deletions) {}
    ~Counted() override { ++*m_deletions; }

private:
    int* m_deletions;
};

class Derived : public Counted
{
public:
    using Counted::Counted;
};

} // namespace

// A new object starts at count 0. Each Ptr adds one and removes one when it goes, and the object
// is deleted when the last Ptr leaves, here at the end of a's scope.
TEST(Ptr, CountsOwnersAndDeletesOnceWhenTheLastGoes)
{
    int deletions = 0;
    Counted* raw = new Counted(&deletions);
    EXPECT_EQ(0, raw->referenceCount());
    {
        Ptr<Counted> a(raw);
        EXPECT_EQ(1, raw->referenceCount());
        {
            Ptr<Counted> b(a);
            EXPECT_EQ(2, raw->referenceCount());
            EXPECT_TRUE(a == b);
        }
        EXPECT_EQ(1, raw->referenceCount());
        EXPECT_EQ(0, deletions);
    }
    EXPECT_EQ(1, deletions);
}

TEST(Ptr, SelfAssignmentKeepsTheObject)
{
    int deletions = 0;
    Ptr<Counted> p(new Counted(&deletions));
    Counted* raw = p.get();
    // Assigning a Ptr its own object, as a Ptr or as a raw pointer, must not let the count reach 0
    // in between, which would delete it.
    p = p;
    p = raw;
    EXPECT_EQ(0, deletions);
    EXPECT_EQ(1, raw->referenceCount());
    p.reset();
    EXPECT_EQ(1, deletions);
    EXPECT_TRUE(p == nullptr);
    p.reset();
    EXPECT_EQ(1, deletions);
}

TEST(Ptr, AssignmentReleasesTheOldObject)
{
    int first = 0;
    int second = 0;
    Ptr<Counted> p(new Counted(&first));
    Ptr<Counted> q(new Counted(&second));
    p = q;
    EXPECT_EQ(1, first);
    EXPECT_EQ(0, second);
    EXPECT_EQ(2, q->referenceCount());
    // Moving takes over the shared object without changing its count of 2 (q and moved) and leaves
    // p empty. After q lets go, moving moved into itself must keep the object alive until it is
    // replaced by an empty Ptr.
    Ptr<Counted> moved(std::move(p));
    EXPECT_FALSE(p);
    EXPECT_EQ(2, moved->referenceCount());
    q = nullptr;
    moved = std::move(moved);
    EXPECT_EQ(0, second);
    moved = Ptr<Counted>();
    EXPECT_EQ(1, second);
}

TEST(Ptr, DerivedToBaseSharesTheCount)
{
    int deletions = 0;
    Ptr<Derived> d(new Derived(&deletions));
    // base shares the one count with d, so the object is deleted only once, after both are reset.
    Ptr<Counted> base(d);
    EXPECT_EQ(2, base->referenceCount());
    EXPECT_TRUE(base == d.get());
    d.reset();
    base.reset();
    EXPECT_EQ(1, deletions);
}

TEST(Object, CopiesStartWithTheirOwnCount)
{
    int deletions = 0;
    Ptr<Counted> p(new Counted(&deletions));
    // Copying an Object does not copy its count: the copy starts at 0 and the original keeps 1.
    Counted copy(*p);
    EXPECT_EQ(0, copy.referenceCount());
    EXPECT_EQ(1, p->referenceCount());
}
