// The wall clock of the Windows benchmarks: seconds from the performance counter, as a double.
// Header only; any thread.
#pragma once

#include <windows.h>

namespace voru::bench {

inline double Now() {
  static const LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace voru::bench
