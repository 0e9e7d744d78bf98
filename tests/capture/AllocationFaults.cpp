// The test program's own allocation functions, which fail where a test asks them to.
#include "AllocationFaults.h"

#include <cstdlib>
#include <new>

namespace {

// The whole fault plan; with countNothrowArrays false, the nothrow array form neither counts nor
// fails.
struct Faults {
    bool countNothrowArrays = false;
    int failingNothrowArray = -1;
    int nothrowArrayCalls = 0;
    std::vector<std::size_t> nothrowArraySizes;
    bool failNextAllocation = false;
};

Faults& State()
{
    // A function-local static is built on first use, so it exists even for an allocation made
    // while another global is being constructed.
    static Faults faults;
    return faults;
}

}  // namespace

// Every field returns to its default, so a later test starts with no fault armed and no counts.
ScopedAllocationFaults::~ScopedAllocationFaults()
{
    Faults& faults = State();
    faults.countNothrowArrays = false;
    faults.failingNothrowArray = -1;
    faults.nothrowArrayCalls = 0;
    faults.nothrowArraySizes.clear();
    faults.failNextAllocation = false;
}

// Numbering restarts at 0 from this call, and sizes recorded by earlier counting are dropped.
void ScopedAllocationFaults::FailNothrowArrayNew(int failingCall)
{
    Faults& faults = State();
    faults.nothrowArrayCalls = 0;
    faults.nothrowArraySizes.clear();
    faults.failingNothrowArray = failingCall;
    faults.countNothrowArrays = true;
}

int ScopedAllocationFaults::NothrowArrayNewCalls() const
{
    return State().nothrowArrayCalls;
}

std::vector<std::size_t> ScopedAllocationFaults::NothrowArrayNewSizes() const
{
    return State().nothrowArraySizes;
}

void ScopedAllocationFaults::FailNextAllocation()
{
    State().failNextAllocation = true;
}

bool ScopedAllocationFaults::NextAllocationStillArmed() const
{
    return State().failNextAllocation;
}

void* operator new(std::size_t size)
{
    Faults& faults = State();
    // The flag disarms itself, so at most one plain allocation fails for each FailNextAllocation.
    if (faults.failNextAllocation) {
        faults.failNextAllocation = false;
        throw std::bad_alloc();
    }
    // A zero-byte request becomes one byte, so it still gets a non-null block of its own.
    if (void* block = std::malloc(size != 0 ? size : 1))
        return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    Faults& faults = State();
    if (faults.countNothrowArrays) {
        // call is 0-based: with FailNothrowArrayNew(12), calls 0 to 11 succeed, call 12 returns
        // null and the count reads 13.
        const int call = faults.nothrowArrayCalls++;
        faults.nothrowArraySizes.push_back(size);
        if (call == faults.failingNothrowArray)
            return nullptr;
    }
    // The plain array form, so that delete[] frees the block as usual.
    try {
        // An armed FailNextAllocation reaches here too through the default array form, and the
        // catch turns its throw into null.
        return ::operator new[](size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
