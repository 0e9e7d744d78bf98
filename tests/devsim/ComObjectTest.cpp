// The server's COM objects: reference counts, interface answers, the factory and unloading.
#include "DevSimTest.h"

#include "ComPtr.h"

#include <ole2.h>

namespace {

using ComObjectTest = DevSimTest;

// A value no answer can leave by accident.
void* const UNTOUCHED = reinterpret_cast<void*>(static_cast<INT_PTR>(0x5EED));

// Takes over a reference that a successful query returned.
void Adopt(ComPtr<IUnknown>& holder, void* answer)
{
    holder.Attach(static_cast<IUnknown*>(answer));
}

}  // namespace

TEST_F(ComObjectTest, ReferenceCountsRiseAndFallAndTheLastReleaseLetsTheModuleUnload)
{
    // The module must start with nothing alive, so any later S_FALSE comes from this test's
    // objects.
    ASSERT_EQ(S_OK, m_library.CanUnloadNow());
    {
        ComPtr<IDeviceEnumerator> enumerator;
        ASSERT_EQ(S_OK, CreateEnumerator(enumerator.Put()));
        ComPtr<IFrameCapture> device;
        ASSERT_EQ(S_OK, CreateFrameCapture(enumerator.Get(), device.Put()));

        // Each object starts with a count of one. The enumerator's AddRef returns 2, and the
        // device goes 2, 3, then back to 1.
        EXPECT_EQ(2u, enumerator->AddRef());
        EXPECT_EQ(1u, enumerator->Release());
        EXPECT_EQ(2u, device->AddRef());
        EXPECT_EQ(3u, device->AddRef());
        EXPECT_EQ(2u, device->Release());
        EXPECT_EQ(1u, device->Release());
        EXPECT_EQ(S_FALSE, m_library.CanUnloadNow());

        // The device lives on without its enumerator, and keeps the module loaded.
        enumerator.Reset();
        EXPECT_EQ(S_FALSE, m_library.CanUnloadNow());
        EXPECT_EQ(S_OK, QueryFrameFormat(device.Get()).status);
    }
    // Leaving the scope releases the device, the last live object, so the module may unload again.
    EXPECT_EQ(S_OK, m_library.CanUnloadNow());
}

TEST_F(ComObjectTest, EachObjectAnswersOnlyItsOwnInterfacesAndNullsTheRest)
{
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(S_OK, CreateFactory(factory.Put()));
    ComPtr<IDeviceEnumerator> enumerator;
    ASSERT_EQ(S_OK, CreateEnumerator(enumerator.Put()));
    ComPtr<IUnknown> device;
    ASSERT_EQ(S_OK, enumerator->CreateDevice(0, CAPTURE_DEVICE_KIND, device.Put()));

    struct Row {
        IUnknown* object;
        const IID* iid;
        HRESULT expected;
    };
    const Row rows[] = {
        {factory.Get(), &IID_IUnknown, S_OK},
        {factory.Get(), &IID_IClassFactory, S_OK},
        {factory.Get(), &IID_IDeviceEnumerator, E_NOINTERFACE},
        {enumerator.Get(), &IID_IUnknown, S_OK},
        {enumerator.Get(), &IID_IDeviceEnumerator, S_OK},
        {enumerator.Get(), &IID_IFrameCapture, E_NOINTERFACE},
        {enumerator.Get(), &IID_IClassFactory, E_NOINTERFACE},
        {enumerator.Get(), &IID_IDispatch, E_NOINTERFACE},
        {device.Get(), &IID_IUnknown, S_OK},
        {device.Get(), &IID_IFrameCapture, S_OK},
        {device.Get(), &IID_IDeviceEnumerator, E_NOINTERFACE},
        {device.Get(), &IID_IMarshal, E_NOINTERFACE},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        // Preset so that a refusal must actively write null to pass.
        void* answer = UNTOUCHED;
        EXPECT_EQ(rows[i].expected, rows[i].object->QueryInterface(*rows[i].iid, &answer));
        ComPtr<IUnknown> held;
        if (rows[i].expected == S_OK) {
            EXPECT_NE(nullptr, answer);
            // Adopting the returned reference lets it be released at the end of the iteration, so
            // passing rows leak nothing.
            Adopt(held, answer);
        } else {
            EXPECT_EQ(nullptr, answer);
        }
        // Every object answers a null out pointer with E_POINTER, whatever interface is asked for.
        EXPECT_EQ(E_POINTER, rows[i].object->QueryInterface(*rows[i].iid, nullptr));
    }
}

TEST_F(ComObjectTest, TheDeviceHasOneIdentityWhicheverInterfaceIsAsked)
{
    ComPtr<IDeviceEnumerator> enumerator;
    ASSERT_EQ(S_OK, CreateEnumerator(enumerator.Put()));
    ComPtr<IUnknown> device;
    ASSERT_EQ(S_OK, enumerator->CreateDevice(0, CAPTURE_DEVICE_KIND, device.Put()));
    ComPtr<IFrameCapture> frameCapture;
    ASSERT_EQ(S_OK, device->QueryInterface(IID_IFrameCapture, frameCapture.PutVoid()));
    ComPtr<IUnknown> identity;
    ASSERT_EQ(S_OK, frameCapture->QueryInterface(IID_IUnknown, identity.PutVoid()));
    // Asking any interface for IUnknown must give the same pointer that CreateDevice returned.
    EXPECT_EQ(device.Get(), identity.Get());
}

TEST_F(ComObjectTest, TheFactoryRefusesWhatItCannotMakeAndLeaksNothingDoingSo)
{
    ASSERT_EQ(S_OK, m_library.CanUnloadNow());
    void* answer = UNTOUCHED;
    // An interface id passed where a class id belongs is not a served class.
    EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE,
        m_library.GetClassObject(IID_IDeviceEnumerator, IID_IClassFactory, &answer));
    EXPECT_EQ(nullptr, answer);
    answer = UNTOUCHED;
    EXPECT_EQ(E_NOINTERFACE,
        m_library.GetClassObject(CLSID_DeviceEnumerator, IID_IDeviceEnumerator, &answer));
    EXPECT_EQ(nullptr, answer);
    EXPECT_EQ(E_POINTER, m_library.GetClassObject(CLSID_DeviceEnumerator, IID_IClassFactory, nullptr));
    EXPECT_EQ(S_OK, m_library.CanUnloadNow()) << "a factory that no query answered stayed alive";

    {
        ComPtr<IClassFactory> factory;
        ASSERT_EQ(S_OK, CreateFactory(factory.Put()));
        ComPtr<IUnknown> outer;
        ASSERT_EQ(S_OK, factory->QueryInterface(IID_IUnknown, outer.PutVoid()));
        answer = UNTOUCHED;
        // A non-null outer object asks for aggregation, which the factory refuses. Here outer is
        // just the factory's own IUnknown.
        EXPECT_EQ(CLASS_E_NOAGGREGATION, factory->CreateInstance(outer.Get(), IID_IUnknown, &answer));
        EXPECT_EQ(nullptr, answer);
        answer = UNTOUCHED;
        // The factory's class does not offer IFrameCapture, so creation fails and nothing stays
        // alive.
        EXPECT_EQ(E_NOINTERFACE, factory->CreateInstance(nullptr, IID_IFrameCapture, &answer));
        EXPECT_EQ(nullptr, answer);
        EXPECT_EQ(E_POINTER, factory->CreateInstance(nullptr, IID_IUnknown, nullptr));

        ComPtr<IUnknown> enumerator;
        EXPECT_EQ(S_OK, factory->CreateInstance(nullptr, IID_IUnknown, enumerator.PutVoid()));
        EXPECT_NE(nullptr, enumerator.Get());
    }
    EXPECT_EQ(S_OK, m_library.CanUnloadNow()) << "an enumerator that no query answered stayed alive";
}

TEST_F(ComObjectTest, LockServerHoldsTheModuleUntilUnlocked)
{
    {
        ComPtr<IClassFactory> factory;
        ASSERT_EQ(S_OK, CreateFactory(factory.Put()));
        // The lock outlives the factory that took it, so the module stays loaded after that
        // factory is released.
        EXPECT_EQ(S_OK, factory->LockServer(TRUE));
    }
    EXPECT_EQ(S_FALSE, m_library.CanUnloadNow());

    ComPtr<IClassFactory> factory;
    ASSERT_EQ(S_OK, CreateFactory(factory.Put()));
    // A different factory can undo the lock. Once that factory is released too, unloading is
    // allowed again.
    EXPECT_EQ(S_OK, factory->LockServer(FALSE));
    factory.Reset();
    EXPECT_EQ(S_OK, m_library.CanUnloadNow());
}
