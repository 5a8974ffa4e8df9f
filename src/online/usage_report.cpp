/*
 * Sends at most one request for a day that is later than the stored one, and stores the day only
 * after the request succeeded, so a failed report is tried again at the next start.
 */
#include "online/usage_report.h"

#include "data/config.h"
#include "online/http_client.h"
#include "runtime/convert.h"
#include "runtime/ui_queue.h"

namespace voru {

ReportOutcome ReportStartOn(double now) {
  // Drops the time of day, so starts at 09:00 and 23:00 compare as equal.
  const std::string today = DateOnlyText(now);
  if (CompareDates(TextToDate(config::LastReportDay()), TextToDate(today)) >= 0)
    return ReportOutcome::kAlreadyReported;
  const std::string server = config::StatisticsServer();
  if (server.empty()) return ReportOutcome::kNoServer;
  HttpOptions options;
  options.noCookies = true;
  if (!HttpRequestText(server + "/User%20statistics", "GET", {}, {}, {}, options).ok)
    return ReportOutcome::kFailed;
  config::SetLastReportDay(today);
  return ReportOutcome::kDelivered;
}

void ReportStart(uintptr_t) {
  ReportStartOn(Now());
}

void StartUsageReport() {
  StartWorkerThread(&ReportStart, 0);
}

}  // namespace voru
