// Runs a call as an ordinary user would: on a thread of its own that has
// given up the right to raise priorities (as root, CAP_SYS_NICE), with the
// process's soft limits on real-time and nice levels at 0 meanwhile, which is
// what a fresh account has. Threads started from there inherit the same.
#ifndef TEST_WITHOUTPRIORITYRIGHTS_H
#define TEST_WITHOUTPRIORITYRIGHTS_H

#include <functional>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace test
{

// False when the thread could not give the right up.
inline bool withoutPriorityRights(const std::function<void()>& call)
{
    rlimit realTime{};
    rlimit nice{};
    getrlimit(RLIMIT_RTPRIO, &realTime);
    getrlimit(RLIMIT_NICE, &nice);
    const rlimit none{0, realTime.rlim_max};
    const rlimit noNice{0, nice.rlim_max};
    setrlimit(RLIMIT_RTPRIO, &none);
    setrlimit(RLIMIT_NICE, &noNice);
    bool dropped = false;
    std::thread worker(
        [&]
        {
            // Capabilities belong to the thread: only this one loses the right.
            __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
            __user_cap_data_struct data[2] = {};
            if (syscall(SYS_capget, &header, data) != 0)
                return;
            data[CAP_SYS_NICE / 32].effective &= ~(1u << (CAP_SYS_NICE % 32));
            if (syscall(SYS_capset, &header, data) != 0)
                return;
            dropped = true;
            call();
        });
    worker.join();
    setrlimit(RLIMIT_RTPRIO, &realTime);
    setrlimit(RLIMIT_NICE, &nice);
    return dropped;
}

} // namespace test

#endif
