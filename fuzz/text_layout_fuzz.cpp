// Feeds arbitrary bytes to the edit box's byte and row model as a sequence of edits (see
// tests/ui/text/text_layout_checks.h) and aborts when the incremental upkeep of the rows, the
// top row, the caret's row or the longest line ever differs from a recount from scratch.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "text_layout_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string failed = voru::testing_support::RunEditSequence(data, size);
  if (!failed.empty()) {
    std::fprintf(stderr, "%s\n", failed.c_str());
    std::abort();
  }
  return 0;
}
