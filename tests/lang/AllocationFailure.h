// Test helper: makes the n-th following nothrow allocation (new (std::nothrow))
// return null, so that the containers' out-of-memory paths can be exercised.
#ifndef TESTS_LANG_ALLOCATIONFAILURE_H
#define TESTS_LANG_ALLOCATIONFAILURE_H

class AllocationFailure
{
public:
    // The n-th nothrow allocation from now on fails (1: the very next one).
    explicit AllocationFailure(int n);
    // Disarms the failure if it has not happened yet.
    ~AllocationFailure();
    AllocationFailure(const AllocationFailure&) = delete;
    AllocationFailure& operator=(const AllocationFailure&) = delete;

    // Whether the armed allocation has failed.
    bool happened() const;
};

#endif
