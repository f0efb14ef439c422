// lang::Array: the growth rule, default-reset slots past the size, element
// operations and the out-of-memory path.
#include "AllocationFailure.h"
#include "Counted.h"

#include <lang/Array.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <lang/String.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using lang::Array;
using lang::String;

namespace
{

// An element type whose size alone is N bytes, used to probe how the growth rule depends on
// element size; every pair compares equal, since only the size matters here.
template <int N>
struct Bytes
{
    char b[N];
    bool operator==(const Bytes&) const { return true; }
};

// The capacities an array passes through while one element at a time is added.
template <class T>
std::vector<int> capacitiesWhileAdding(int count)
{
    // A fresh array starts with no storage, so the first add decides the first capacity.
    Array<T> a;
    std::vector<int> seen;
    for (int i = 0; i < count; ++i)
    {
        a.add(T());
        // Records a capacity only when it changes, so for int and 17 adds the result is the
        // sequence 8, 16, 32 rather than one entry per add.
        if (seen.empty() || seen.back() != a.capacity())
            seen.push_back(a.capacity());
    }
    return seen;
}

} // namespace

// The first capacity is 32 bytes' worth of elements, rounded up, and each later growth doubles it.
// For example, 32/4 gives 8 ints, 32/20 rounds up to 2, 32/24 rounds up to 2 strings, and 32/40
// rounds up to 1.
TEST(Array, GrowthStartsAt32BytesOfElementsThenDoubles)
{
    // Pins the String size so that the String row's starting capacity of 2 (32/24 rounded up)
    // keeps its meaning.
    static_assert(sizeof(String) == 24, "strings are 24-byte elements");
    EXPECT_EQ((std::vector<int>{32, 64}), capacitiesWhileAdding<char>(40));
    EXPECT_EQ((std::vector<int>{8, 16, 32}), capacitiesWhileAdding<int>(17));
    EXPECT_EQ((std::vector<int>{4, 8}), capacitiesWhileAdding<double>(5));
    EXPECT_EQ((std::vector<int>{2, 4}), capacitiesWhileAdding<Bytes<16>>(3));
    EXPECT_EQ((std::vector<int>{2, 4}), capacitiesWhileAdding<Bytes<20>>(3));
    EXPECT_EQ((std::vector<int>{2, 4, 8}), capacitiesWhileAdding<String>(5));
    EXPECT_EQ((std::vector<int>{1, 2, 4}), capacitiesWhileAdding<Bytes<40>>(3));
}

// The new capacity is the larger of twice the current one and the request. For example, from 8,
// asking for 5 gives 16. An array with no storage (start 0) gets at least the 32-byte first size,
// which is 8 ints even for a request of 0 or 3.
TEST(Array, SetCapacityTakesTheLargerOfDoubleAndRequest)
{
    struct Case
    {
        int start; // capacity before
        int request;
        int expected;
    };
    const Case cases[] = {
        {8, 100, 100},            // the request wins
        {8, 5, 16},               // growth never stays put: at least double
        {8, 16, 16},   {0, 3, 8}, // 32 bytes of ints
        {0, 0, 8},
    };
    for (const Case& c : cases)
    {
        Array<int> a;
        // A start of 0 skips the call, so the array really has no storage before the request.
        if (c.start > 0)
            a.setCapacity(c.start);
        ASSERT_EQ(c.start, a.capacity());
        a.setCapacity(c.request);
        EXPECT_EQ(c.expected, a.capacity()) << "from " << c.start << " asking " << c.request;
    }
}

TEST(Array, GrowthKeepsElements)
{
    Array<String> a;
    for (int i = 0; i < 20; ++i)
        a.add(String(std::to_string(i).c_str()));
    ASSERT_EQ(20, a.size());
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(String(std::to_string(i).c_str()), a[i]);
}

// a[0] is a reference into the very storage that this add replaces when it grows from capacity 2.
// The check on a[2] shows the value arrives intact.
TEST(Array, AddingOwnElementWhileGrowingIsSafe)
{
    Array<String> a;
    a.add("a long string that lives on the heap");
    a.add("second");
    ASSERT_EQ(a.size(), a.capacity()); // the next add must grow
    a.add(a[0]);
    ASSERT_EQ(3, a.size());
    EXPECT_EQ(String("a long string that lives on the heap"), a[2]);
}

// Each operation that lowers the size leaves the slots it gave up default-constructed. data()
// reads past size() but within capacity() to check this.
TEST(Array, ShrinkingOperationsResetTheSlotsTheyGiveUp)
{
    Array<String> a;
    for (const char* s : {"zero", "one", "two", "three"})
        a.add(s);

    a.remove(1);
    ASSERT_EQ(3, a.size());
    EXPECT_EQ(String("zero"), a[0]);
    EXPECT_EQ(String("two"), a[1]);
    EXPECT_EQ(String("three"), a[2]);
    EXPECT_TRUE(a.data()[3].isEmpty());

    a.removeFirst();
    ASSERT_EQ(2, a.size());
    EXPECT_EQ(String("two"), a[0]);
    EXPECT_TRUE(a.data()[2].isEmpty());

    a.resize(1);
    EXPECT_EQ(String("two"), a[0]);
    EXPECT_TRUE(a.data()[1].isEmpty());

    a.clear();
    EXPECT_EQ(0, a.size());
    EXPECT_EQ(4, a.capacity()) << "clear keeps the storage";
    EXPECT_TRUE(a.data()[0].isEmpty());
}

// Counted::alive shows each Ptr being released as soon as its slot is given up, not only when the
// array is destroyed.
TEST(Array, RemovedAndClearedPointersAreReleased)
{
    {
        Array<lang::Ptr<Counted>> a;
        for (int i = 0; i < 3; ++i)
            a.add(lang::Ptr<Counted>(new Counted));
        ASSERT_EQ(3, Counted::alive);
        a.remove(0);
        EXPECT_EQ(2, Counted::alive);
        a.resize(1);
        EXPECT_EQ(1, Counted::alive);
        a.clear();
        EXPECT_EQ(0, Counted::alive);
        a.add(lang::Ptr<Counted>(new Counted));
    }
    EXPECT_EQ(0, Counted::alive) << "the destructor releases the rest";
}

// Array(3, 7) holds three 7s. After resize(2), slots 2 and 3 still held 7 and 9, but resize(4, 5)
// overwrites them with the fill. A negative size counts as 0.
TEST(Array, ResizeFillsNewSlotsAndTreatsNegativeAsZero)
{
    Array<int> a(3, 7);
    EXPECT_EQ(3, a.size());
    a.resize(20, 9);
    ASSERT_EQ(20, a.size());
    EXPECT_EQ(7, a[2]);
    EXPECT_EQ(9, a[3]);
    EXPECT_EQ(9, a[19]);
    a.resize(2);
    a.resize(4, 5);
    EXPECT_EQ(5, a[2]) << "regrown slots take the fill, not stale values";
    a.resize(-3);
    EXPECT_EQ(0, a.size());

    Array<String> s(2, "x");
    // Growing from 2 to 12 reallocates while the fill still refers to element 0 of the old
    // storage.
    s.resize(12, s[0]); // the fill is one of the array's own elements
    EXPECT_EQ(String("x"), s[11]);
}

// b holds five elements before the assignment, so slot 4 must be reset when the size drops to 4.
// Self-assignment must keep the contents. indexOf returns the first match, so "b" is found at 1,
// not 3, and an absent value gives -1.
TEST(Array, AssignmentAndIndexOf)
{
    Array<String> a;
    for (const char* s : {"a", "b", "c", "b"})
        a.add(s);
    Array<String> b;
    b.add("old");
    b.add("old");
    b.add("old");
    b.add("old");
    b.add("old");
    b = a;
    ASSERT_EQ(4, b.size());
    EXPECT_EQ(String("c"), b[2]);
    EXPECT_TRUE(b.data()[4].isEmpty()) << "slot past the new size is reset";
    b = b;
    EXPECT_EQ(4, b.size());

    EXPECT_EQ(1, a.indexOf("b"));
    EXPECT_EQ(-1, a.indexOf("z"));

    Array<char> bytes(5, 'q');
    Array<char> copy(bytes);
    EXPECT_EQ(5, copy.size());
    EXPECT_EQ('q', copy[4]);
}

// a has size 2 and capacity 2, so the add must allocate, and AllocationFailure(1) makes exactly
// that allocation fail. The array must keep its size, capacity and elements. The failure is
// disarmed when its scope ends, so the retry succeeds.
TEST(Array, FailedAllocationThrowsAndLeavesTheArrayUnchanged)
{
    Array<String> a;
    a.add("one");
    a.add("two");
    {
        AllocationFailure failure(1);
        EXPECT_THROW(a.add("three"), lang::OutOfMemoryException);
        EXPECT_TRUE(failure.happened());
    }
    ASSERT_EQ(2, a.size());
    EXPECT_EQ(2, a.capacity());
    EXPECT_EQ(String("two"), a[1]);
    a.add("three");
    EXPECT_EQ(3, a.size());
}
