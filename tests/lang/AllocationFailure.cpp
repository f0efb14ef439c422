// Replaces the nothrow allocation functions with ones that can be told to fail.
// They forward to the ordinary operator new, so sanitizers still see matching
// allocation and release calls.
#include "AllocationFailure.h"

#include <atomic>
#include <new>

namespace
{

std::atomic<int> countdown{0};
std::atomic<bool> failed{false};

bool shouldFail()
{
    int n = countdown.load();
    while (n > 0)
    {
        if (countdown.compare_exchange_weak(n, n - 1))
        {
            if (n == 1)
            {
                failed = true;
                return true;
            }
            return false;
        }
    }
    return false;
}

} // namespace

AllocationFailure::AllocationFailure(int n)
{
    failed = false;
    countdown = n;
}

AllocationFailure::~AllocationFailure()
{
    countdown = 0;
}

bool AllocationFailure::happened() const
{
    return failed;
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (shouldFail())
        return nullptr;
    try
    {
        return ::operator new(size);
    }
    catch (...)
    {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    if (shouldFail())
        return nullptr;
    try
    {
        return ::operator new[](size);
    }
    catch (...)
    {
        return nullptr;
    }
}
