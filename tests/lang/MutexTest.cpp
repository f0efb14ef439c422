// lang::Mutex: recursion, tryLock across threads, shared copies, ownership and
// mutual exclusion.
#include <lang/Func.h>
#include <lang/Mutex.h>
#include <lang/Thread.h>

#include <gtest/gtest.h>

#include "Gate.h"

#include <atomic>

using lang::makeFunc;
using lang::Mutex;
using lang::Thread;

namespace
{

// Takes the mutex on its own thread and keeps it until told to let go.
struct Holder
{
    Mutex mutex;
    Gate holding;
    Gate release;
    std::atomic<bool> tryResult{false};
    std::atomic<bool> unlockResult{true};

    explicit Holder(const Mutex& m) : mutex(m) {}

    void hold()
    {
        mutex.lock();
        holding.open();
        release.wait();
        mutex.unlock();
    }

    void tryOnce()
    {
        tryResult = mutex.tryLock();
        if (tryResult)
            mutex.unlock();
    }

    void unlockForeign() { unlockResult = mutex.unlock(); }
};

struct Counter
{
    Mutex mutex;
    long value = 0;

    void addMany()
    {
        for (int i = 0; i < 20000; ++i)
        {
            mutex.lock();
            mutex.lock(); // recursive acquisition inside the critical section
            ++value;
            mutex.unlock();
            mutex.unlock();
        }
    }
};

} // namespace

TEST(Mutex, TheOwnerMayTakeItAgain)
{
    Mutex m;
    ASSERT_TRUE(m.lock());
    EXPECT_TRUE(m.tryLock());
    EXPECT_TRUE(m.tryLock());
    EXPECT_TRUE(m.unlock());
    EXPECT_TRUE(m.unlock());

    // Still held once: another thread cannot have it yet.
    Holder other(m);
    {
        Thread t(makeFunc(&other, &Holder::tryOnce), true);
    }
    EXPECT_FALSE(other.tryResult);

    EXPECT_TRUE(m.unlock());
    {
        Thread t(makeFunc(&other, &Holder::tryOnce), true);
    }
    EXPECT_TRUE(other.tryResult) << "every acquisition needs its own unlock, and then it is free";
}

TEST(Mutex, TryLockFailsAtOnceWhileAnotherThreadHoldsIt)
{
    Mutex m;
    Holder holder(m); // a copy: both share one mutex
    Thread t(makeFunc(&holder, &Holder::hold), true);
    ASSERT_TRUE(holder.holding.wait());
    EXPECT_FALSE(m.tryLock());
    EXPECT_FALSE(m.unlock()) << "only the owner can release it";
    holder.release.open();
    ASSERT_TRUE(m.lock()); // waits for the holder to let go
    EXPECT_TRUE(m.unlock());
}

TEST(Mutex, OnlyTheOwnerCanUnlock)
{
    Mutex m;
    ASSERT_TRUE(m.lock());
    Holder other(m);
    {
        Thread t(makeFunc(&other, &Holder::unlockForeign), true);
    }
    EXPECT_FALSE(other.unlockResult);
    EXPECT_TRUE(m.unlock());
    EXPECT_FALSE(m.unlock()) << "not held any more";
}

TEST(Mutex, SerialisesThreads)
{
    Counter counter;
    {
        lang::Ptr<Thread> a(new Thread(makeFunc(&counter, &Counter::addMany), true));
        lang::Ptr<Thread> b(new Thread(makeFunc(&counter, &Counter::addMany), true));
        counter.addMany();
    }
    EXPECT_EQ(60000, counter.value);
}
