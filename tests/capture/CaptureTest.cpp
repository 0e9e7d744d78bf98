// The capture fixture: the scripted server registered for the test, and its reference check.
#include "CaptureTest.h"

void CaptureTest::SetUp()
{
    ASSERT_EQ(S_OK, m_apartment.Status());
    m_registration = std::make_unique<ScopedClassRegistration>(
        CLSID_DeviceEnumerator, static_cast<IClassFactory*>(&m_server.Factory()));
    ASSERT_EQ(S_OK, m_registration->Status());
}

void CaptureTest::TearDown()
{
    // Every path, whatever the test looked at, gives back each reference exactly once.
    EXPECT_EQ("", m_server.UnbalancedReferences()) << Trace();
    m_registration.reset();
    EXPECT_EQ(0u, m_server.Factory().References());
    EXPECT_EQ(0, m_server.Factory().OverReleases());
}

HRESULT CaptureTest::Capture()
{
    return CaptureFrames(m_clock, m_frames.buffers, m_frames.byteCounts, &m_step);
}

int CaptureTest::AllocatedBuffers() const
{
    int allocated = 0;
    for (BYTE* buffer : m_frames.buffers)
        allocated += buffer != nullptr ? 1 : 0;
    return allocated;
}
