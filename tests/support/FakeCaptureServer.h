// The whole fake capture server of one test: enumerator, device object, frame-capture interface,
// their class object, and the log of every call they receive.
#pragma once

#include "FakeDevice.h"
#include "FakeEnumerator.h"
#include "FakeEnumeratorFactory.h"
#include "FakeFrameCapture.h"

class FakeCaptureServer {
public:
    FakeCaptureServer(const DeviceScript& script, const StepCode* step);
    FakeCaptureServer(const FakeCaptureServer&) = delete;
    FakeCaptureServer& operator=(const FakeCaptureServer&) = delete;

    const ServerLog& Log() const { return m_log; }
    std::string Trace() const { return m_log.Trace(); }
    FakeEnumeratorFactory& Factory() { return m_factory; }

    // Empty when every reference that was handed out has come back exactly once.
    std::string UnbalancedReferences() const;

private:
    ServerLog m_log;
    FakeFrameCapture m_frameCapture;
    FakeDevice m_device;
    FakeEnumerator m_enumerator;
    FakeEnumeratorFactory m_factory;
};
