// The fixture of the simulated-device tests.
#include "DevSimTest.h"

#include "ComPtr.h"

namespace {

// These are all the variables the fixture clears. A DEVSIM_ variable that a test sets but that is
// missing here keeps its value for later tests in the same process.
constexpr const wchar_t* DEVSIM_VARIABLES[] = {
    L"DEVSIM_DEVICES",
    L"DEVSIM_WIDTH",
    L"DEVSIM_HEIGHT",
    L"DEVSIM_START",
    L"DEVSIM_BYTE_COUNTS",
    L"DEVSIM_NOT_READY",
    L"DEVSIM_SKIP_AT",
    L"DEVSIM_START_NEVER_READY",
    L"DEVSIM_FRAME_DELAY_MS",
    L"DEVSIM_FAIL",
};

}  // namespace

// Clearing in both the constructor and the destructor starts each test from an unset environment,
// whatever ran before, and leaves nothing behind for the next test.
DevSimTest::DevSimTest()
{
    ClearVariables();
}

DevSimTest::~DevSimTest()
{
    ClearVariables();
}

void DevSimTest::SetUp()
{
    // A fatal failure in SetUp skips the test body, so no test calls through the null pointers of
    // a DLL that did not load.
    ASSERT_TRUE(m_library.IsLoaded()) << "cannot load " << Narrow(DevSimLibrary::Path());
}

void DevSimTest::SetVariable(const wchar_t* name, const wchar_t* value)
{
    // On failure, the ASSERT returns only from this helper; the calling test goes on running.
    ASSERT_TRUE(SetEnvironmentVariableW(name, value));
}

void DevSimTest::ClearVariables()
{
    // A null value deletes each variable; the result of each call is ignored.
    for (const wchar_t* name : DEVSIM_VARIABLES)
        SetEnvironmentVariableW(name, nullptr);
}

HRESULT DevSimTest::CreateFactory(IClassFactory** factory) const
{
    return m_library.GetClassObject(
        CLSID_DeviceEnumerator, IID_IClassFactory, reinterpret_cast<void**>(factory));
}

HRESULT DevSimTest::CreateEnumerator(IDeviceEnumerator** enumerator) const
{
    ComPtr<IClassFactory> factory;
    const HRESULT hr = CreateFactory(factory.Put());
    // Any result other than S_OK, success codes included, is returned unchanged and ends the
    // chain.
    if (hr != S_OK)
        return hr;
    return factory->CreateInstance(
        nullptr, IID_IDeviceEnumerator, reinterpret_cast<void**>(enumerator));
}

HRESULT DevSimTest::CreateFrameCapture(
    IDeviceEnumerator* enumerator, IFrameCapture** frameCapture, INT32 index, INT32 kind)
{
    ComPtr<IUnknown> device;
    // CreateDevice yields only IUnknown, so the frame-capture interface is reached by
    // QueryInterface. The local ComPtr holds the IUnknown only for the length of this call.
    const HRESULT hr = enumerator->CreateDevice(index, kind, device.Put());
    if (hr != S_OK)
        return hr;
    return device->QueryInterface(IID_IFrameCapture, reinterpret_cast<void**>(frameCapture));
}

HRESULT DevSimTest::CreateFrameCapture(IFrameCapture** frameCapture) const
{
    ComPtr<IDeviceEnumerator> enumerator;
    const HRESULT hr = CreateEnumerator(enumerator.Put());
    if (hr != S_OK)
        return hr;
    return CreateFrameCapture(enumerator.Get(), frameCapture);
}

std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());  // the traced texts are ASCII
}
