// The report of a failed check in a fuzz target: what failed and the input's bytes in hex, then
// an abort, which libFuzzer records as a finding with the input saved beside it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace voru::fuzzing {

[[noreturn]] inline void FailWith(const std::string& what, std::string_view input) {
  std::fprintf(stderr, "check failed: %s\ninput:", what.c_str());
  for (unsigned char c : input) std::fprintf(stderr, " %02x", c);
  std::fprintf(stderr, "\n");
  std::abort();
}

}  // namespace voru::fuzzing
