#ifndef SEARCHCHECK_WIN32_REPORT_RING_H
#define SEARCHCHECK_WIN32_REPORT_RING_H

// A worker's reports to the checker, in the memory the two share: a ring of slots the worker
// fills and the checker empties. Under Wine every write to a pipe is a round trip through the
// Wine server, a single thread that every process of the prefix waits on; a routine that fails
// every case made one such trip per case (tens of thousands in a run) and spent most of the run
// there. Here a report costs a copy and a counter. What the worker wrote before it died or was
// ended is still in the ring, which the checker maps as long as the run lasts, so no report is
// lost that the pipe would have kept.
//
// One writer (the worker) and one reader (the checker): `written` counts the slots filled and is
// bumped only after its slot is written, `taken` the slots the checker has handed on. A full ring
// makes the worker wait: the checker empties it at every look at the worker (some 20 ms apart).

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/isolation.h"
#include "platform/step_counters.h"

inline constexpr std::size_t kReportRingSlots = 4096;

struct ReportRing {
    std::atomic<uint64_t> written;
    std::atomic<uint64_t> taken;
    StepReport slots[kReportRingSlots];
};

// Everything a worker shares with the checker.
struct WorkerShared {
    StepCounters counters;
    ReportRing reports;
};

#endif
