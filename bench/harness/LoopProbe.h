// Time and minor-fault marks that the probe device takes at the edges of the capture's steps.
#pragma once

#include "ProcessCounters.h"

#include <windows.h>

class LoopProbe {
public:
    enum Point {
        FORMAT_RETURNED,      // before the buffers are allocated
        START_ASKED,          // the first GetStartPosition: every buffer is allocated
        START_RETURNED,       // the frame loop begins
        LAST_FRAME_RETURNED,  // the frame loop has read its last frame
        POINT_COUNT
    };

    explicit LoopProbe(ProcessCounters& counters) : m_counters(counters) {}

    // Only the first arrival at a point counts.
    void Mark(Point point);
    bool Reached(Point point) const { return m_reached[point]; }
    double Seconds(Point from, Point to) const;
    LONGLONG Faults(Point from, Point to) const;

private:
    ProcessCounters& m_counters;
    bool m_reached[POINT_COUNT] = {};
    LONGLONG m_ticks[POINT_COUNT] = {};
    ULONGLONG m_faults[POINT_COUNT] = {};
};
