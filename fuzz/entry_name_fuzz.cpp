// Feeds arbitrary bytes to the archive entry-name rule as one name and aborts when an accepted
// name gives a place that could leave the target folder, is no plain Windows name, or changes
// when checked again (tests/online/entry_name_checks.h).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "entry_name_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view name(reinterpret_cast<const char*>(data), size);
  const std::string failed = voru::testing_support::CheckEntryVerdict(name);
  if (!failed.empty()) {
    std::fprintf(stderr, "%s\n", failed.c_str());
    std::abort();
  }
  return 0;
}
