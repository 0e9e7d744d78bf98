// A capture server inside the test process: the device class is registered with COM for the
// thread's apartment, so the START press talks to it instead of anything in the registry.
#pragma once

#include "CaptureDevice.h"

#include <functional>

class FakeCaptureServer {
public:
    // deviceCount 0 makes the capture fail at its device count; otherwise the first device
    // delivers every frame of frameSize bytes.
    FakeCaptureServer(INT32 deviceCount, UINT32 frameSize);
    FakeCaptureServer(const FakeCaptureServer&) = delete;
    FakeCaptureServer& operator=(const FakeCaptureServer&) = delete;
    ~FakeCaptureServer();

    // Called inside every press, at its device count: what a user does while the window is busy.
    void DuringPress(std::function<void()> action) { m_duringPress = std::move(action); }

    // Registers the class for the calling thread's apartment; false if COM refused.
    bool Register();
    void Revoke();

    // COM references to the enumerators and devices that are still held.
    LONG LiveReferences() const { return m_liveReferences; }

private:
    class Factory;
    class Enumerator;
    class Device;

    std::function<void()> m_duringPress;
    LONG m_liveReferences = 0;
    LONG m_factoryReferences = 0;
    DWORD m_cookie = 0;
    Factory* m_factory;
};
