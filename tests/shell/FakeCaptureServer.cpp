// The fake server's three objects: the class factory, the enumerator and the device.
#include "FakeCaptureServer.h"

#include <new>

namespace {

// Reference counting shared by the three objects; the server counts what is held.
template <class Interface>
class CountedObject : public Interface {
public:
    // m_live belongs to whoever builds the object, and every AddRef and Release of each object
    // sharing it moves it, so it reads the references still held across them all; m_references is
    // this object's own count.
    explicit CountedObject(LONG& live) : m_live(live) {}
    virtual ~CountedObject() = default;

    ULONG STDMETHODCALLTYPE AddRef() override
    {
        ++m_live;
        return static_cast<ULONG>(++m_references);
    }
    // The new count is kept in a local before the delete, so nothing of the deleted object is read
    // afterwards; the virtual destructor makes delete this run the derived class's destructor.
    ULONG STDMETHODCALLTYPE Release() override
    {
        --m_live;
        const LONG left = --m_references;
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }

protected:
    LONG& Live() { return m_live; }

    // IUnknown and the object's own IID get the same pointer plus the reference the caller now
    // owns; any other IID nulls the out-parameter and gives E_NOINTERFACE.
    HRESULT Answer(REFIID iid, REFIID own, void** object)
    {
        if (iid == IID_IUnknown || iid == own) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }

private:
    LONG& m_live;
    LONG m_references = 0;
};

}  // namespace

class FakeCaptureServer::Device final : public CountedObject<IFrameCapture> {
public:
    Device(LONG& live, UINT32 frameSize) : CountedObject(live), m_frameSize(frameSize) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        return Answer(iid, IID_IFrameCapture, object);
    }
    HRESULT STDMETHODCALLTYPE GetFrameFormat(UINT32* frameSize, UINT32* value1,
        UINT32* value2) override
    {
        *frameSize = m_frameSize;
        *value1 = 0;
        *value2 = 0;
        return S_OK;
    }
    // Fills the buffer at once from the number already in *frameNumber: with 7 there and a 4-byte
    // buffer it writes 7, 8, 9, 10, each wrapping past 255 through the BYTE cast, and reports the
    // whole buffer as read.
    HRESULT STDMETHODCALLTYPE ReadFrame(BYTE* buffer, UINT32 bufferSize, UINT32* byteCount,
        UINT64* frameNumber, UINT32* readValue, UINT32*, UINT32*, BYTE* readFlag) override
    {
        for (UINT32 i = 0; i < bufferSize; ++i)
            buffer[i] = static_cast<BYTE>(*frameNumber + i);
        *byteCount = bufferSize;
        *readValue = 0;
        *readFlag = 0;
        return S_OK;  // the frame asked for, at once
    }
    HRESULT STDMETHODCALLTYPE GetStartPosition(UINT64* startNumber, UINT64* value2) override
    {
        *startNumber = 0;
        *value2 = 0;
        return S_OK;
    }

private:
    UINT32 m_frameSize;
};

class FakeCaptureServer::Enumerator final : public CountedObject<IDeviceEnumerator> {
public:
    Enumerator(LONG& live, INT32 deviceCount, UINT32 frameSize,
        const std::function<void()>& duringPress)
        : CountedObject(live), m_deviceCount(deviceCount), m_frameSize(frameSize),
          m_duringPress(duringPress)
    {
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        return Answer(iid, IID_IDeviceEnumerator, object);
    }
    HRESULT STDMETHODCALLTYPE ServerSlot4() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ServerSlot5() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ServerSlot6() override { return E_NOTIMPL; }
    // The server's action runs before the count is written, so whatever it does happens while the
    // caller waits on this call.
    HRESULT STDMETHODCALLTYPE GetDeviceCount(INT32* count) override
    {
        if (m_duringPress)
            m_duringPress();
        *count = m_deviceCount;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CreateDevice(INT32, INT32, IUnknown** device) override
    {
        // The device shares the server's live counter; its single AddRef is the out-parameter's
        // reference, which the caller owns.
        auto* created = new (std::nothrow) Device(Live(), m_frameSize);
        if (created == nullptr)
            return E_OUTOFMEMORY;
        created->AddRef();
        *device = created;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDeviceInfo(INT32, DeviceInfo* info) override
    {
        info->availability = 1;
        info->kind = CAPTURE_DEVICE_KIND;
        return S_OK;
    }

private:
    INT32 m_deviceCount;
    UINT32 m_frameSize;
    // Held by reference to the server's member, so an action set with DuringPress after
    // construction is the one called.
    const std::function<void()>& m_duringPress;
};

class FakeCaptureServer::Factory final : public CountedObject<IClassFactory> {
public:
    // The factory's own references are not the server's objects: they are counted apart.
    Factory(LONG& factoryReferences, LONG& live, INT32 deviceCount, UINT32 frameSize,
        const std::function<void()>& duringPress)
        : CountedObject(factoryReferences), m_objects(live), m_deviceCount(deviceCount),
          m_frameSize(frameSize), m_duringPress(duringPress)
    {
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        return Answer(iid, IID_IClassFactory, object);
    }
    // With no outer object the enumerator is built, given a temporary reference and asked for iid;
    // the Release afterwards leaves only the reference QueryInterface added, or deletes the
    // enumerator when iid is not one it answers.
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        *object = nullptr;
        if (outer != nullptr)
            return CLASS_E_NOAGGREGATION;
        auto* enumerator =
            new (std::nothrow) Enumerator(m_objects, m_deviceCount, m_frameSize, m_duringPress);
        if (enumerator == nullptr)
            return E_OUTOFMEMORY;
        enumerator->AddRef();
        const HRESULT hr = enumerator->QueryInterface(iid, object);
        enumerator->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
    LONG& m_objects;
    INT32 m_deviceCount;
    UINT32 m_frameSize;
    const std::function<void()>& m_duringPress;
};

// The members passed by reference are declared before m_factory, so they exist when the factory is
// built; the factory counts itself in m_factoryReferences, apart from the live count.
FakeCaptureServer::FakeCaptureServer(INT32 deviceCount, UINT32 frameSize)
    : m_factory(new Factory(
          m_factoryReferences, m_liveReferences, deviceCount, frameSize, m_duringPress))
{
    // The server's own reference, given back in the destructor.
    m_factory->AddRef();
}

FakeCaptureServer::~FakeCaptureServer()
{
    // Revoking first lets COM give back the reference it holds on a registered factory before the
    // server's own is released.
    Revoke();
    m_factory->Release();
}

bool FakeCaptureServer::Register()
{
    // A multiple-use, in-process registration for the calling thread's apartment; the cookie
    // written here is what Revoke needs.
    return CoRegisterClassObject(CLSID_DeviceEnumerator, m_factory, CLSCTX_INPROC_SERVER,
               REGCLS_MULTIPLEUSE, &m_cookie)
        == S_OK;
}

void FakeCaptureServer::Revoke()
{
    // Zeroing the cookie makes later calls, including the destructor's, do nothing.
    if (m_cookie != 0)
        CoRevokeClassObject(m_cookie);
    m_cookie = 0;
}
