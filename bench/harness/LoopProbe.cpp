// Records the marks, keeping the cost of reading the fault count outside the timed intervals.
#include "LoopProbe.h"

#include "PerfClock.h"

void LoopProbe::Mark(Point point)
{
    if (m_reached[point])
        return;
    m_reached[point] = true;
    // An interval opens at FORMAT_RETURNED or START_RETURNED and closes at the next point.
    if (point == FORMAT_RETURNED || point == START_RETURNED) {
        m_faults[point] = m_counters.MinorFaults();
        m_ticks[point] = PerfClock::Now();
    } else {
        m_ticks[point] = PerfClock::Now();
        m_faults[point] = m_counters.MinorFaults();
    }
}

double LoopProbe::Seconds(Point from, Point to) const
{
    return PerfClock::Seconds(m_ticks[from], m_ticks[to]);
}

LONGLONG LoopProbe::Faults(Point from, Point to) const
{
    return static_cast<LONGLONG>(m_faults[to]) - static_cast<LONGLONG>(m_faults[from]);
}
