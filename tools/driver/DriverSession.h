// One run of the program under test: start, press START, read each box, close, wait for the end.
#pragma once

#include "ChildProcess.h"
#include "DriverOptions.h"
#include "ResultWriter.h"

#include <functional>

class DriverSession {
public:
    DriverSession(const DriverOptions& options, ResultWriter& results)
        : m_options(options), m_results(results) {}

    // 0 when the program ran to its end; 2 (after an ERROR line) when something never happened.
    int Run();

private:
    int Fail(const std::wstring& message);
    // Polls until `done` holds, the program ends or the timeout passes; true when `done` held.
    bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs) const;
    bool PressAndReport(HWND dialog, HWND button, int press);
    void WaitForHoldFile() const;

    const DriverOptions& m_options;
    ResultWriter& m_results;
    ChildProcess m_child;
};
