// The fake device object that CreateDevice hands out; it gives its IFrameCapture on request.
#pragma once

#include "DeviceScript.h"
#include "FakeComObject.h"

class FakeDevice final : public FakeComObject<IUnknown> {
public:
    FakeDevice(ServerLog& log, const DeviceScript& script, FakeComObject<IFrameCapture>& frameCapture);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;

private:
    const DeviceScript& m_script;
    FakeComObject<IFrameCapture>& m_frameCapture;
};
