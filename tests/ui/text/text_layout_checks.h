// Random edit sequences on a TextLayout, checked after every step against a recount from
// scratch. Shared by the property test (seeded random bytes) and the fuzz target (the
// fuzzer's bytes): each byte pair picks an edit the box makes (GBK, ASCII and CR LF inserts,
// Backspace, Delete, selection deletes, pastes of raw bytes, caret moves, scrolling, a new
// wrap width).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace voru::testing_support {

// Runs the edits the bytes describe; returns an empty text when every check held, else what
// failed, with the step.
std::string RunEditSequence(const std::uint8_t* data, std::size_t size);

}  // namespace voru::testing_support
