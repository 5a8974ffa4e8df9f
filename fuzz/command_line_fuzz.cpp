// Reads the input as a list of arguments (UTF-16 code units, no NUL, as a command line holds)
// and checks the round trip: the arguments quoted and joined after a program path, then split
// again, are exactly the arguments. The input read as one whole command line must split
// without failing, and its pieces joined again must split to the same pieces.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "fuzz_check.h"
#include "runtime/command_line.h"

using voru::fuzzing::FailWith;

namespace {

// One UTF-16 code unit from two bytes, with the characters that matter often enough.
wchar_t Unit(FuzzedDataProvider& in) {
  static constexpr wchar_t kCommon[] = {L' ', L'\t', L'"', L'\\', L'a', L'\n', L'\x4E2D'};
  const uint16_t raw = in.ConsumeIntegral<uint16_t>();
  if (raw % 4 == 0) return kCommon[raw / 4 % (sizeof kCommon / sizeof kCommon[0])];
  return static_cast<wchar_t>(raw);  // never 0
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  FuzzedDataProvider in(data, size);
  std::vector<std::wstring> arguments(in.ConsumeIntegralInRange<size_t>(0, 6));
  for (std::wstring& argument : arguments) {
    const size_t length = in.ConsumeIntegralInRange<size_t>(0, 12);
    for (size_t i = 0; i < length && in.remaining_bytes() > 0; ++i) argument += Unit(in);
  }
  const std::wstring line = voru::JoinCommandLineWide(L"C:\\Program Files\\x\\voru.exe", arguments);
  if (voru::SplitArgumentsWide(line) != arguments)
    FailWith("the joined arguments split differently", input);

  std::wstring whole;
  while (in.remaining_bytes() > 0) whole += Unit(in);
  const auto pieces = voru::SplitArgumentsWide(whole);
  if (voru::SplitArgumentsWide(voru::JoinCommandLineWide(L"p", pieces)) != pieces)
    FailWith("the pieces of a line joined again split differently", input);
  return 0;
}
