// What the Windows benchmarks share beside the wall clock (wall_clock.h): the median of a set of
// runs, a bounded message pump, distinct item icons, item lists written through the store, and
// programs started as processes with a named event that tells when they are ready. UI thread (GDI+
// for the icons).
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "runtime/handles.h"

namespace voru::bench {

double Median(std::vector<double> values);

// The stages of a program's runs, from the logs its MarkStage calls write (VORU_STAGE_LOG): per
// stage, its times over the runs, and the stages in the order of the first run.
struct Stages {
  std::vector<std::string> order;
  std::map<std::string, std::vector<double>> times;

  // Adds one run's log (lines "name<TAB>ms"); a stage marked twice counts at its first mark.
  void Add(const std::string& log);
  // One line per stage: its median and the number of runs that reached it.
  void Print() const;
};

// Handles this thread's messages until `done` holds; false when `boundSeconds` ran out first.
bool PumpUntil(const std::function<bool()>& done, double boundSeconds);

// `count` distinct 48 x 48 PNGs, each with its own colour and a mark at its own place. Needs
// GDI+ started.
std::vector<std::vector<std::uint8_t>> MakeIcons(int count);

// Writes a list store `listPath` (absolute) with one item per icon, named "项目 N", whose path is
// a program under C:\items.
bool WriteItemList(const std::string& listPath,
                   const std::vector<std::vector<std::uint8_t>>& icons);

// A process started with a fresh, unnamed-by-anyone-else event named in VORU_READY_EVENT.
struct ReadyProcess {
  UniqueHandle process;
  UniqueHandle ready;
  double started = 0;  // Now() just before CreateProcess
};

// Starts `commandLine` in `folder` with VORU_READY_EVENT naming a new event; the process is
// empty when it could not be started.
ReadyProcess StartWithReadyEvent(const std::wstring& commandLine, const std::wstring& folder);
// Waits for the event; the seconds from the start to it, or a negative number when the process
// ended first or `timeoutMs` ran out.
double WaitReady(const ReadyProcess& p, DWORD timeoutMs);
// Private bytes of the process (PROCESS_MEMORY_COUNTERS_EX::PrivateUsage, or PagefileUsage
// where PrivateUsage reads 0, as under Wine), in MB.
double PrivateMegabytes(HANDLE process);
// Posts WM_CLOSE to every top-level window of the process and waits for its end; terminates it
// when it does not end in time.
void CloseProcess(const ReadyProcess& p);

}  // namespace voru::bench
