// Fixture for the capture run: a scripted fake server registered for CLSID_DeviceEnumerator in
// the multithreaded apartment, a virtual clock, and a zeroed FrameSet.
#pragma once

#include "CaptureFrames.h"
#include "MtaApartment.h"
#include "FakeCaptureServer.h"
#include "ScopedClassRegistration.h"
#include "ScriptedClock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The calls of a device selection that took device 0, up to the burst read.
constexpr char DEVICE_OPENED[] = "count@1 info(0)@3 create(0,19)@3 query@4 release(device)@5";

class CaptureTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the capture with the virtual clock.
    HRESULT Capture();
    std::string Trace() const { return m_server.Trace(); }
    int AllocatedBuffers() const;
    std::vector<ServerCall> Reads() const { return m_server.Log().CallsTo(ServerMethod::ReadFrame); }

    MtaApartment m_apartment;
    DeviceScript m_script;
    StepCode m_step = 0;
    FakeCaptureServer m_server{m_script, &m_step};
    std::unique_ptr<ScopedClassRegistration> m_registration;
    ScriptedClock m_clock;
    FrameSet m_frames;
};
