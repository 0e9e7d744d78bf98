// The fixture of the simulated-device tests: the loaded DLL and a clean DEVSIM_ environment.
#pragma once

#include "CaptureDevice.h"
#include "DevSimLibrary.h"

#include <gtest/gtest.h>

#include <string>

class DevSimTest : public testing::Test {
protected:
    DevSimTest();
    ~DevSimTest() override;
    void SetUp() override;

    // Takes effect for objects created afterwards: the server reads it at enumerator creation.
    static void SetVariable(const wchar_t* name, const wchar_t* value);
    static void ClearVariables();

    HRESULT CreateFactory(IClassFactory** factory) const;
    HRESULT CreateEnumerator(IDeviceEnumerator** enumerator) const;
    // Device index of the kind that the configured list gives it.
    static HRESULT CreateFrameCapture(
        IDeviceEnumerator* enumerator, IFrameCapture** frameCapture, INT32 index = 0,
        INT32 kind = CAPTURE_DEVICE_KIND);
    // Through an enumerator of its own, released again.
    HRESULT CreateFrameCapture(IFrameCapture** frameCapture) const;

    DevSimLibrary m_library;
};

// One GetFrameFormat call, with the three values it writes.
struct FrameFormat {
    HRESULT status = E_UNEXPECTED;
    UINT32 frameSize = 0;
    UINT32 width = 0;
    UINT32 height = 0;
};

inline FrameFormat QueryFrameFormat(IFrameCapture* device)
{
    FrameFormat format;
    format.status = device->GetFrameFormat(&format.frameSize, &format.width, &format.height);
    return format;
}

// For tracing table rows.
std::string Narrow(const std::wstring& text);
