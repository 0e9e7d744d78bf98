// Replaces this test program's allocation functions so that a test can make a chosen one fail.
// The state is process-wide, as the allocation functions are; the scoped holder clears it.
#pragma once

#include <cstddef>
#include <vector>

class ScopedAllocationFaults {
public:
    ScopedAllocationFaults() = default;
    ScopedAllocationFaults(const ScopedAllocationFaults&) = delete;
    ScopedAllocationFaults& operator=(const ScopedAllocationFaults&) = delete;
    ~ScopedAllocationFaults();

    // Counts the nothrow array allocations from now on; the one numbered failingCall (0-based)
    // returns null. -1 counts without failing.
    void FailNothrowArrayNew(int failingCall);
    int NothrowArrayNewCalls() const;
    // The byte size that each counted nothrow array allocation asked for.
    std::vector<std::size_t> NothrowArrayNewSizes() const;

    // The next plain allocation throws std::bad_alloc.
    void FailNextAllocation();
    bool NextAllocationStillArmed() const;
};
