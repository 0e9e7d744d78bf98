// Wires the scripted server's objects together and checks that every reference came back.
#include "FakeCaptureServer.h"

#include <string>

// Members are built in their declaration order (log, frame capture, device, enumerator, factory),
// so each one receives references only to objects that already exist.
FakeCaptureServer::FakeCaptureServer(const DeviceScript& script, const StepCode* step)
    : m_log(step),
      m_frameCapture(m_log, script),
      m_device(m_log, script, m_frameCapture),
      m_enumerator(m_log, script, m_device),
      m_factory(script, m_enumerator)
{
    // The device is handed to the frame capture only here, after both exist, because the frame
    // capture forwards IUnknown queries to it.
    m_frameCapture.SetIdentity(m_device);
}

std::string FakeCaptureServer::UnbalancedReferences() const
{
    std::string problems;
    // Adds "name still holds N; " for each object whose count is not zero; a device left at 2
    // gives "device still holds 2; ".
    auto check = [&problems](const char* name, ULONG refs) {
        if (refs != 0)
            problems += std::string(name) + " still holds " + std::to_string(refs) + "; ";
    };
    check("enumerator", m_enumerator.References());
    check("device", m_device.References());
    check("frameCapture", m_frameCapture.References());
    // Over-releases of all three objects are summed in the shared log, so one number covers them
    // all.
    if (m_log.OverReleases() != 0)
        problems += std::to_string(m_log.OverReleases()) + " Release past zero; ";
    return problems;
}
