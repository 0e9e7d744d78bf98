#include "CaptureTest.h"

void CaptureTest::SetUp()
{
    ASSERT_EQ(m_apartment.Status(), S_OK);
    m_registration = std::make_unique<ScopedClassRegistration>(
        CLSID_DeviceEnumerator, static_cast<IClassFactory*>(&m_server.Factory()));
    ASSERT_EQ(m_registration->Status(), S_OK);
}

void CaptureTest::TearDown()
{
    // Every path, whatever the test looked at, gives back each reference exactly once.
    EXPECT_EQ(m_server.UnbalancedReferences(), "") << Trace();
    m_registration.reset();
    EXPECT_EQ(m_server.Factory().References(), 0u);
    EXPECT_EQ(m_server.Factory().OverReleases(), 0);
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
