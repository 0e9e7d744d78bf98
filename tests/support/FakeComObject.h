// Reference counting for the fake server's objects. The test owns them, so a count that reaches
// zero frees nothing and a Release past zero is caught instead of corrupting memory.
#pragma once

#include "ServerLog.h"

#include <unknwn.h>

template <class Interface>
class FakeComObject : public Interface {
public:
    FakeComObject(ServerLog& log, FakeObject name) : m_log(log), m_name(name) {}
    FakeComObject(const FakeComObject&) = delete;
    FakeComObject& operator=(const FakeComObject&) = delete;

    ULONG STDMETHODCALLTYPE AddRef() override
    {
        ++m_refs;
        Record(ServerMethod::AddRef);
        return m_refs;
    }

    ULONG STDMETHODCALLTYPE Release() override
    {
        if (m_refs == 0)
            m_log.NoteOverRelease();
        else
            --m_refs;
        Record(ServerMethod::Release);
        return m_refs;
    }

    // A reference that the server itself hands out along with a pointer.
    void HandOutReference() { ++m_refs; }
    ULONG References() const { return m_refs; }

protected:
    ServerLog& Log() { return m_log; }
    ServerCall NewCall(ServerMethod method) const
    {
        ServerCall call;
        call.object = m_name;
        call.method = method;
        return call;
    }

private:
    void Record(ServerMethod method)
    {
        ServerCall call = NewCall(method);
        call.refsAfter = m_refs;
        m_log.Add(call);
    }

    ServerLog& m_log;
    FakeObject m_name;
    ULONG m_refs = 0;
};
