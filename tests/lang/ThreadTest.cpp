// lang::Thread: join and non-join lifetimes, the body's own copy of its call,
// exceptions in the body, priorities and sleeping; and the clocks.
#include "support/DebugCapture.h"

#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/Func.h>
#include <lang/Ptr.h>
#include <lang/String.h>
#include <lang/Thread.h>
#include <lang/ThreadInterruptedException.h>
#include <lang/currentTime.h>

#include <gtest/gtest.h>

#include "Gate.h"

#include <atomic>
#include <stdexcept>
#include <string>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#include <unistd.h>
#endif

using lang::Func;
using lang::makeFunc;
using lang::Thread;

namespace
{

// Shared state between a test and the body it runs. Each body is a member function bound to this
// object through makeFunc and runs on the new thread.
struct Worker
{
    // Opened by the test to release a body that is blocked in go.wait().
    Gate go;
    // Opened by a body as its last step, so the test can wait for the body's end without joining.
    Gate done;
    // Atomic because the body's thread writes it and the test's thread reads it.
    std::atomic<bool> finished{false};
    std::string seen;

    void sleepThenFinish()
    {
        // The 100 ms pause makes a destructor that did not wait return visibly before finished
        // becomes true.
        Thread::sleep(100);
        finished = true;
    }

    void waitForGoThenFinish()
    {
        go.wait();
        finished = true;
        done.open();
    }

    void remember(const lang::String& text)
    {
        // Copies the characters into a std::string, so the check after the thread is gone does not
        // depend on the String.
        seen = text.c_str();
        done.open();
    }

    // The formatted message is "disk C is gone", which is the text the exception test expects in
    // the debug line.
    void throwThrowable() { lang::throwException(lang::Throwable(lang::Format("disk {0} is gone", "C"))); }
    void throwStd() { throw std::runtime_error("standard failure"); }
    void throwInterrupted() { throw lang::ThreadInterruptedException(); }
    void throwInt() { throw 42; }
};

// Counts live copies of a callable, to see who owns which copy.
class CountedCall : public lang::FuncBase
{
public:
    // Number of CountedCall objects constructed minus those destroyed. It is never reset and is
    // used by one test only.
    static std::atomic<int> alive;
    // Number of times call() ran on any copy.
    static std::atomic<int> calls;
    CountedCall() { ++alive; }
    // The copy constructor counts too, so every copy made by clone() shows up in alive.
    CountedCall(const CountedCall&) : lang::FuncBase() { ++alive; }
    ~CountedCall() override { --alive; }
    void call() override { ++calls; }
    // Returns a new heap copy, which is the kind of object a Func is built from.
    lang::FuncBase* clone() const override { return new CountedCall(*this); }
};
std::atomic<int> CountedCall::alive{0};
std::atomic<int> CountedCall::calls{0};

// Counts occurrences of piece in text, overlapping ones included, because each search resumes one
// byte after the last hit; for example "aaa" and "aa" give 2.
int countOf(const std::string& text, const std::string& piece)
{
    int n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

} // namespace

// Thread's second argument true makes it a joined thread. The Ptr releases it at the closing
// brace, and that destructor must wait out the body's 100 ms sleep before finished is checked.
TEST(Thread, DestroyingAJoinedThreadWaitsForTheBody)
{
    Worker w;
    {
        // The Ptr holds the only reference, so leaving this block destroys the Thread.
        lang::Ptr<Thread> t(new Thread(makeFunc(&w, &Worker::sleepThenFinish), true));
    }
    EXPECT_TRUE(w.finished) << "the destructor returned before the body ended";
}

// With false the destructor must not wait. The body is still parked on go when the block ends, so
// finished must still be false right after it.
TEST(Thread, DestroyingAnUnjoinedThreadReturnsWhileTheBodyRunsOn)
{
    Worker w;
    {
        lang::Ptr<Thread> t(new Thread(makeFunc(&w, &Worker::waitForGoThenFinish), false));
    }
    // Had the destructor waited, the body would still be blocked on the gate.
    EXPECT_FALSE(w.finished);
    // Only now can the body get past go.wait(), set finished and open done.
    w.go.open();
    // wait() returns a bool; a false result means done was never opened, which fails the test
    // here.
    ASSERT_TRUE(w.done.wait()) << "the body never ran to its end";
    EXPECT_TRUE(w.finished);
}

TEST(Thread, TheBodyRunsItsOwnCopyOfTheCall)
{
    Worker w;
    {
        lang::Ptr<Thread> t;
        {
            // f and its bound String go out of scope at the next closing brace, possibly before
            // the body has run, so the body must work from the Thread's own copy.
            Func f = makeFunc(&w, &Worker::remember, lang::String("a bound argument longer than fifteen bytes"));
            t = new Thread(f, true);
        } // the creator's callable and argument are gone before the body may run
        // Waits for the body to copy the text before t's last reference is released.
        ASSERT_TRUE(w.done.wait());
    }
    EXPECT_EQ("a bound argument longer than fifteen bytes", w.seen);

    {
        CountedCall call;
        {
            // f wraps a heap clone, so alive is 2 here: call plus that clone.
            Func f(call.clone());
            Thread t(f, true);
        }
        // t was joined at the closing brace above, so the body ran exactly once before this check.
        EXPECT_EQ(1, CountedCall::calls);
    }
    // call left scope at the brace above. A count of 0 means f's clone and every copy the Thread
    // made were all deleted.
    EXPECT_EQ(0, CountedCall::alive) << "the thread deletes its clone when the body ends";
}

TEST(Thread, AnExceptionEndsTheBodyWithOneDebugLine)
{
    // Pairs a throwing body with the exact debug line it must leave.
    struct Case
    {
        void (Worker::*body)();
        const char* line; // null: nothing logged
    };
    // The four cases cover a lang Throwable, a std::exception, a thrown int that is not an
    // exception class, and ThreadInterruptedException, which must end the body without any line.
    const Case cases[] = {
        {&Worker::throwThrowable, "Thread body ended with exception: disk C is gone\n"},
        {&Worker::throwStd, "Thread body ended with exception: standard failure\n"},
        {&Worker::throwInt, "Thread body ended with exception: unknown exception\n"},
        {&Worker::throwInterrupted, nullptr},
    };
    for (const Case& c : cases)
    {
        // A fresh capture for each case keeps one case's lines out of the next case's checks.
        DebugCapture capture;
        Worker w;
        {
            // Joined, so the body's log line has been written before the checks below read the
            // capture.
            Thread t(makeFunc(&w, c.body), true);
        }
        if (c.line)
        {
            EXPECT_NE(std::string::npos, capture.text().find(c.line)) << capture.text();
            // Exactly one line for each thrown exception.
            EXPECT_EQ(1, countOf(capture.text(), "Thread body ended")) << capture.text();
        }
        else
        {
            EXPECT_EQ(0, countOf(capture.text(), "Thread body ended")) << capture.text();
        }
    }
    // The process goes on and threads still start.
    Worker w;
    {
        // After four bodies ended by exceptions, a new thread still starts and runs to its end.
        Thread t(makeFunc(&w, &Worker::sleepThenFinish), true);
    }
    EXPECT_TRUE(w.finished);
}

TEST(Thread, AnEmptyCallEndsAtOnce)
{
    // A default Func holds no call. The joined destructor returns at once, and the priority still
    // reads as normal.
    Thread t(Func(), true);
    EXPECT_EQ(Thread::PRIORITY_NORMAL, t.getPriority());
}

#ifdef _WIN32
// The calling thread's priority as the system has it, and what the engine's
// below and above normal are there.
int systemPriority()
{
    // Returns one of the system's THREAD_PRIORITY_* levels for the calling thread.
    return GetThreadPriority(GetCurrentThread());
}
const int SYSTEM_BELOW_NORMAL = THREAD_PRIORITY_BELOW_NORMAL;
const int SYSTEM_ABOVE_NORMAL = THREAD_PRIORITY_ABOVE_NORMAL;
#else
// The calling thread's nice value.
int systemPriority()
{
    // With PRIO_PROCESS and a thread id, as Linux allows, getpriority reads that one thread's nice
    // value; gettid gives the caller's own id.
    return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
}
// Nice values matching the engine's below normal and above normal; a higher nice value means lower
// priority.
const int SYSTEM_BELOW_NORMAL = 5;
const int SYSTEM_ABOVE_NORMAL = -5;
#endif

TEST(Thread, PriorityReachesTheThreadOrIsRefused)
{
    // systemPriority reads only the calling thread, so the body must take each reading itself at
    // the points the test chooses.
    struct Probe
    {
        Gate ask[2];
        Gate answered[2];
        Gate quit;
        // 1000 lies outside every valid nice value and priority level, so a reading that never
        // happened fails the comparison.
        std::atomic<int> nice[2] = {{1000}, {1000}};

        void run()
        {
            for (int i = 0; i < 2; ++i)
            {
                // If the wait fails, the body returns without answering, and the test's wait on
                // answered then fails.
                if (!ask[i].wait())
                    return;
                nice[i] = systemPriority();
                answered[i].open();
            }
            // Keeps the thread alive until every check is done. quit is opened at the end of the
            // test, before the joined destructor of t runs.
            quit.wait();
        }
    } probe;

    Thread t(makeFunc(&probe, &Probe::run), true);
    EXPECT_EQ(Thread::PRIORITY_NORMAL, t.getPriority());

    // Lowering is always allowed.
    t.setPriority(Thread::PRIORITY_BELOW_NORMAL);
    EXPECT_EQ(Thread::PRIORITY_BELOW_NORMAL, t.getPriority());
    // The test asks for a reading only after setPriority has returned, so the reading shows the
    // change.
    probe.ask[0].open();
    ASSERT_TRUE(probe.answered[0].wait());
    EXPECT_EQ(SYSTEM_BELOW_NORMAL, probe.nice[0]);

    // Raising needs privileges: either it takes effect or nothing changes.
    t.setPriority(Thread::PRIORITY_ABOVE_NORMAL);
    probe.ask[1].open();
    ASSERT_TRUE(probe.answered[1].wait());
    // Raising may be refused without privileges. In that case both getPriority and the thread's
    // own reading must still show below normal.
    if (t.getPriority() == Thread::PRIORITY_ABOVE_NORMAL)
    {
        EXPECT_EQ(SYSTEM_ABOVE_NORMAL, probe.nice[1]);
    }
    else
    {
        EXPECT_EQ(Thread::PRIORITY_BELOW_NORMAL, t.getPriority());
        EXPECT_EQ(SYSTEM_BELOW_NORMAL, probe.nice[1]);
    }
    probe.quit.open();
}

TEST(Thread, ABodyMayReleaseTheLastReferenceToItsOwnThread)
{
    // Holds the only Ptr to the very thread that runs its run().
    struct SelfOwner
    {
        lang::Ptr<Thread> thread;
        Gate go;
        Gate done;

        void run()
        {
            go.wait();
            // The last reference is dropped on the thread itself. If the joined destructor waited
            // for its own body here, done would never open.
            thread.reset(); // destroys the joined thread from inside its body
            done.open();
        }
    } owner;

    // go keeps the body from resetting thread until this assignment has finished.
    owner.thread = new Thread(makeFunc(&owner, &SelfOwner::run), true);
    owner.go.open();
    EXPECT_TRUE(owner.done.wait()) << "the thread waited for itself";
}

TEST(Clock, SleepAndClocksAgree)
{
    int64_t micros = lang::currentTimeMicros();
    int64_t millis = lang::currentTimeMillis();
    // Both clocks must advance by at least the 20 ms slept.
    Thread::sleep(20);
    int64_t elapsedMicros = lang::currentTimeMicros() - micros;
    int64_t elapsedMillis = lang::currentTimeMillis() - millis;
    EXPECT_GE(elapsedMicros, 20000);
    EXPECT_GE(elapsedMillis, 20);
    // Both count the same monotonic clock.
    int64_t a = lang::currentTimeMicros() / 1000;
    int64_t b = lang::currentTimeMillis();
    EXPECT_LE(a, b);
    EXPECT_LE(b - a, 1);

    int64_t before = lang::currentTimeMicros();
    // Zero and negative sleeps must return, and the clock must not go backwards across them.
    Thread::sleep(0);
    Thread::sleep(-5);
    EXPECT_GE(lang::currentTimeMicros(), before);
}
