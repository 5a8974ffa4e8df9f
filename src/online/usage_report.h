// The daily usage report: once per calendar day one anonymous request to the statistics
// server, "StatisticsServer/User%20statistics".
//
// The day of the last delivered report is kept in [Recentlystartup] time. A day that is not
// later than the stored one sends nothing (two starts on one day, or a clock set back); only
// a 2xx answer marks the day. The request sends no cookie and no credentials and stores
// none. Without a StatisticsServer nothing is requested and nothing is marked. Errors are
// never shown. It runs on its own worker, started before the main window, so it never delays
// the user interface.
#pragma once

#include <cstdint>

namespace voru {

enum class ReportOutcome {
  kAlreadyReported,  // the stored day is today or later
  kNoServer,         // no StatisticsServer set
  kFailed,           // no 2xx answer: the day stays unmarked
  kDelivered,        // the day is marked
};

// The worker's routine (the parameter is unused).
void ReportStart(uintptr_t unused = 0);

// The report as of the date-time `now` (OLE automation date), on the calling thread.
ReportOutcome ReportStartOn(double now);

// Starts ReportStart on a worker thread.
void StartUsageReport();

}  // namespace voru
