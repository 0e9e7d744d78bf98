// The scripted server's log of calls, and its trace in the compact form the tests compare.
#include "ServerLog.h"

#include "CaptureDevice.h"

#include <algorithm>

namespace {

const char* ObjectName(FakeObject object)
{
    // Any value outside the three enumerators is written as "?".
    switch (object) {
    case FakeObject::Enumerator: return "enumerator";
    case FakeObject::Device: return "device";
    case FakeObject::FrameCapture: return "frameCapture";
    }
    return "?";
}

std::string Describe(const ServerCall& call)
{
    std::string text;
    switch (call.method) {
    case ServerMethod::QueryInterface:
        // The device's IFrameCapture query is written as a bare "query"; every other
        // QueryInterface names its object, as in "query(frameCapture)".
        text = call.object == FakeObject::Device && IsEqualIID(call.iid, IID_IFrameCapture)
            ? "query"
            : std::string("query(") + ObjectName(call.object) + ")";
        break;
    case ServerMethod::AddRef: text = std::string("addref(") + ObjectName(call.object) + ")"; break;
    case ServerMethod::Release: text = std::string("release(") + ObjectName(call.object) + ")"; break;
    case ServerMethod::ServerSlot: text = "slot"; break;
    case ServerMethod::GetDeviceCount: text = "count"; break;
    case ServerMethod::CreateDevice:
        text = "create(" + std::to_string(call.index) + "," + std::to_string(call.kind) + ")";
        break;
    case ServerMethod::GetDeviceInfo: text = "info(" + std::to_string(call.index) + ")"; break;
    case ServerMethod::GetFrameFormat: text = "format"; break;
    case ServerMethod::ReadFrame: text = "read"; break;
    case ServerMethod::GetStartPosition: text = "start"; break;
    }
    // Every entry ends with "@" and the step on entry, as in "info(0)@3".
    return text + "@" + std::to_string(call.stepOnEntry);
}

}  // namespace

void ServerLog::Add(ServerCall call)
{
    // The step is read when the call is logged; with no step pointer, every entry records 0.
    call.stepOnEntry = m_step != nullptr ? *m_step : 0;
    m_calls.push_back(call);
}

std::vector<ServerCall> ServerLog::CallsTo(ServerMethod method) const
{
    std::vector<ServerCall> calls;
    // Matching calls are copied in the order they were logged.
    std::copy_if(m_calls.begin(), m_calls.end(), std::back_inserter(calls),
        [method](const ServerCall& call) { return call.method == method; });
    return calls;
}

std::string ServerLog::Trace() const
{
    // Calls before the first GetDeviceCount are skipped; when there is none, the trace is empty.
    auto first = std::find_if(m_calls.begin(), m_calls.end(),
        [](const ServerCall& call) { return call.method == ServerMethod::GetDeviceCount; });
    std::string trace;
    std::string previous;
    int run = 0;
    auto flush = [&] {
        if (run == 0)
            return;
        if (!trace.empty())
            trace += ' ';
        // A run keeps its step suffix after the count: 49 equal "read@10" entries become
        // "read*49@10".
        const size_t at = previous.rfind('@');
        trace += run == 1 ? previous
                          : previous.substr(0, at) + "*" + std::to_string(run) + previous.substr(at);
    };
    for (auto it = first; it != m_calls.end(); ++it) {
        std::string item = Describe(*it);
        // Only neighbouring entries merge, and the step must match too, so "read@9 read@10" stays
        // two items.
        if (item == previous) {
            ++run;
            continue;
        }
        flush();
        previous = item;
        run = 1;
    }
    // Writes the last run, which the loop leaves pending.
    flush();
    return trace;
}
