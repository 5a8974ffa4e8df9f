// The property behind the edit box's incremental layout: random edit sequences (GBK, ASCII and
// CR LF inserts, Backspace, Delete, selection deletes, pastes of raw bytes, scrolling, new
// wrap widths) keep the row count, the top row's position, the caret's row and the longest
// line equal to a recount from scratch after every step. The fuzz target runs the same
// sequences on the fuzzer's bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "text_layout_checks.h"

namespace voru {
namespace {

TEST(TextLayoutProperty, RandomEditSequencesMatchARecount) {
  std::mt19937 random(20240613);
  for (int run = 0; run < 400; ++run) {
    std::vector<std::uint8_t> bytes(64 + random() % 600);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    bytes[0] |= 1;  // mostly multi-line boxes
    const std::string failed = testing_support::RunEditSequence(bytes.data(), bytes.size());
    ASSERT_TRUE(failed.empty()) << "run " << run << ": " << failed;
  }
}

}  // namespace
}  // namespace voru
