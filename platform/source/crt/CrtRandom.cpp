// Linear congruential generator with the Windows C run-time's constants.
#include <platform/CrtRandom.h>

#include <atomic>
#include <cstdint>

namespace
{
std::atomic<std::uint32_t> state{1};
}

int brix_crt_rand()
{
    std::uint32_t current = state.load(std::memory_order_relaxed);
    std::uint32_t next;
    // Retried if another thread moved the state first, so concurrent calls each take exactly one
    // step.
    do
    {
        next = current * 214013u + 2531011u;
    } while (!state.compare_exchange_weak(current, next, std::memory_order_relaxed));
    // Bits 16 to 30 of the new state, 0 to 32767: from state 1, next is 2745024, giving 41.
    return static_cast<int>((next >> 16) & 0x7FFF);
}

void brix_crt_srand(unsigned int seed)
{
    state.store(seed, std::memory_order_relaxed);
}
