// IUnknown written once for the COM objects the project implements: an interlocked reference
// count that starts with the creator's reference, QueryInterface over a table of the object's
// interfaces, and, for a DLL's objects, a lock that keeps the DLL loaded while the object lives.
#pragma once

#include "ServerModule.h"

#include <unknwn.h>

#include <tuple>

// One row of an object's interface table: an interface it implements and the IID that names it.
template <class Interface, const IID& Iid>
struct Implements {
    using Type = Interface;
    static const IID& Id() { return Iid; }
};

template <class... Rows>
class ComObject : public Rows::Type... {
public:
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        *object = nullptr;
        // IUnknown is the first row's: one identity, whichever interface is asked first.
        if (iid == IID_IUnknown)
            *object = static_cast<IUnknown*>(static_cast<typename First::Type*>(this));
        else if (!(Offer<Rows>(iid, object) || ...))
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }

    ULONG STDMETHODCALLTYPE AddRef() override
    {
        return static_cast<ULONG>(InterlockedIncrement(&m_refs));
    }

    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG left = InterlockedDecrement(&m_refs);
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }

protected:
    // An object of the executable itself, which no module count governs.
    ComObject() = default;
    explicit ComObject(ServerModule& module) : m_module(&module) { module.Lock(); }
    virtual ~ComObject()
    {
        if (m_module != nullptr)
            m_module->Unlock();
    }

    // The DLL's module, for the objects this one creates; null in an executable.
    ServerModule* Module() const { return m_module; }

private:
    using First = std::tuple_element_t<0, std::tuple<Rows...>>;

    template <class Row>
    bool Offer(REFIID iid, void** object)
    {
        if (iid != Row::Id())
            return false;
        *object = static_cast<typename Row::Type*>(this);
        return true;
    }

    LONG m_refs = 1;
    ServerModule* const m_module = nullptr;
};
