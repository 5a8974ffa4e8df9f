/*
 * Appends one line per mark, a name and the milliseconds since process creation, to a file named
 * by the environment. The first mark decides whether logging is on; later marks from any thread
 * share that file and its lock.
 */
#include "runtime/stage_log.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <mutex>

#include "runtime/handles.h"

namespace voru {
namespace {

std::uint64_t FileTimeValue(const FILETIME& t) {
  return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

struct StageLog {
  std::mutex lock;
  UniqueFile file;
  std::uint64_t created = 0;  // the process's creation, in 100 ns units
};

// Null when no log was asked for.
StageLog* TheLog() {
  static StageLog* log = []() -> StageLog* {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(L"VORU_STAGE_LOG", path, MAX_PATH);
    // Zero means the variable is unset or empty; MAX_PATH or more means the path did not fit.
    if (length == 0 || length >= MAX_PATH) return nullptr;
    UniqueFile file(CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    FILETIME created, exited, kernel, user;
    if (!file || !GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
      return nullptr;
    auto* log = new StageLog;  // lives as long as the process: workers may mark late
    log->file = std::move(file);
    log->created = FileTimeValue(created);
    return log;
  }();
  return log;
}

}  // namespace

void MarkStage(const char* name) {
  StageLog* log = TheLog();
  if (!log) return;
  FILETIME now;
  GetSystemTimePreciseAsFileTime(&now);
  // Both times count 100 ns units, 10,000 to a millisecond, so a difference of 25,000 prints as
  // 2.5.
  const double ms = static_cast<double>(FileTimeValue(now) - log->created) / 1e4;
  char line[160];
  const int length = std::snprintf(line, sizeof line, "%s\t%.1f\n", name, ms);
  if (length <= 0) return;
  std::lock_guard<std::mutex> hold(log->lock);
  DWORD written = 0;
  // snprintf returns the uncut length, so a 200-byte line is written as the 159 bytes the buffer
  // holds.
  WriteFile(log->file.get(), line, static_cast<DWORD>(std::min<int>(length, sizeof line - 1)),
            &written, nullptr);
}

}  // namespace voru
