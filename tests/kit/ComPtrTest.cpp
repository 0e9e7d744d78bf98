// The COM pointer's reference bookkeeping, counted by the tests' fake COM object.
#include "ComPtr.h"
#include "FakeComObject.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// A test object whose reference count is kept by the fake COM base through the shared log; its
// QueryInterface never hands out another interface.
class CountedObject final : public FakeComObject<IUnknown> {
public:
    explicit CountedObject(ServerLog& log) : FakeComObject(log, FakeObject::Device) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
};

class ComPtrTest : public ::testing::Test {
protected:
    // m_step is declared first so that the log built from its address, and then the two objects
    // built from the log, find their arguments already constructed.
    StepCode m_step = 0;
    ServerLog m_log{&m_step};
    CountedObject m_first{m_log};
    CountedObject m_second{m_log};

    // Fails any test in which an object was released more times than it was referenced.
    void TearDown() override { EXPECT_EQ(0, m_log.OverReleases()); }
};

TEST_F(ComPtrTest, PutReleasesWhatWasHeldBeforeHandingOutTheAddress)
{
    m_first.HandOutReference();
    ComPtr<IUnknown> holder;
    holder.Attach(&m_first);

    // Put drops the held reference before giving out the address: the count falls from 1 to 0 and
    // the slot reads null, so filling the slot does not leak the old object.
    IUnknown** slot = holder.Put();
    EXPECT_EQ(0u, m_first.References());
    EXPECT_EQ(nullptr, *slot);

    // As a server fills an out-parameter: the holder now owns that reference.
    m_second.HandOutReference();
    *slot = &m_second;
    holder.Reset();
    EXPECT_EQ(0u, m_second.References());
}

TEST_F(ComPtrTest, AttachTakesOverTheReferenceAndDetachHandsItBack)
{
    m_first.HandOutReference();
    m_second.HandOutReference();
    {
        ComPtr<IUnknown> holder;
        holder.Attach(&m_first);
        EXPECT_EQ(1u, m_first.References()) << "no reference of its own";

        // Attach takes no reference of its own, so attaching the second object releases the first,
        // 1 to 0, and leaves the second at the 1 it was handed.
        holder.Attach(&m_second);
        EXPECT_EQ(0u, m_first.References()) << "the first one is released";
        EXPECT_EQ(1u, m_second.References());

        EXPECT_EQ(&m_second, holder.Detach());
        EXPECT_FALSE(holder);
    }
    EXPECT_EQ(1u, m_second.References()) << "a detached reference is the caller's";
}

TEST_F(ComPtrTest, CopiesAndRawPointersAddAReferenceAndEveryOneIsReleased)
{
    {
        const ComPtr<IUnknown> fromRaw(&m_first);
        EXPECT_EQ(1u, m_first.References());

        ComPtr<IUnknown> copy(fromRaw);
        EXPECT_EQ(2u, m_first.References());

        // Counts traced: fromRaw makes 1 and the copy 2; assigning the copy here releases m_second
        // and adds a third reference to m_first; the move keeps 3; leaving the block releases
        // fromRaw, assigned and moved, back to 0.
        ComPtr<IUnknown> assigned(&m_second);
        assigned = copy;
        EXPECT_EQ(0u, m_second.References()) << "assignment releases the old object";
        EXPECT_EQ(3u, m_first.References());

        assigned = assigned;
        EXPECT_EQ(3u, m_first.References()) << "self-assignment keeps the reference";

        const ComPtr<IUnknown> moved(std::move(copy));
        EXPECT_FALSE(copy);
        EXPECT_EQ(3u, m_first.References()) << "a move hands the reference on";
    }
    EXPECT_EQ(0u, m_first.References());
}

}  // namespace
