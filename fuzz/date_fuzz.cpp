// Feeds arbitrary bytes to the date reader as one text, and a fuzzed date value to the date
// writer. A read date lies between kEarliestDate and kLatestDate and is a whole second; the
// text of any date value reads back as the same day and second of the day (the text names no
// character a file name forbids); parts made into a date split back into the same parts.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstring>
#include <string>

#include "fuzz_check.h"
#include "runtime/convert.h"

using voru::fuzzing::FailWith;

namespace {

bool SameParts(const voru::DateParts& a, const voru::DateParts& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
         a.minute == b.minute && a.second == b.second;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const double read = voru::TextToDate(input);
  if (!(read >= voru::kEarliestDate && read <= voru::kLatestDate + 1))
    FailWith("a read date out of range", input);
  if (read != voru::kEarliestDate) {
    const voru::DateParts parts = voru::SplitDate(read);
    double again = 0;
    if (!voru::MakeDate(parts, &again) || again != read)
      FailWith("a read date is not a whole second", input);
  }

  FuzzedDataProvider in(data, size);
  double value = 0;
  const std::string raw = in.ConsumeBytesAsString(sizeof value);
  if (raw.size() == sizeof value) std::memcpy(&value, raw.data(), sizeof value);
  const std::string text = voru::DateToText(value);
  if (text.find_first_of("\\/:*?\"<>|") != std::string::npos)
    FailWith("a date text with a forbidden character", input);
  const voru::DateParts written = voru::SplitDate(value);
  if (!SameParts(voru::SplitDate(voru::TextToDate(text)), written))
    FailWith("a date text does not read back: " + text, input);
  if (!SameParts(voru::SplitDate(voru::TextToDate(voru::DateOnlyText(value))),
                 voru::DateParts{written.year, written.month, written.day, 0, 0, 0}))
    FailWith("a date-only text does not read back", input);

  voru::DateParts parts;
  parts.year = in.ConsumeIntegralInRange<int>(0, 10001);
  parts.month = in.ConsumeIntegralInRange<int>(0, 13);
  parts.day = in.ConsumeIntegralInRange<int>(0, 32);
  parts.hour = in.ConsumeIntegralInRange<int>(-1, 24);
  parts.minute = in.ConsumeIntegralInRange<int>(-1, 60);
  parts.second = in.ConsumeIntegralInRange<int>(-1, 60);
  double made = 0;
  if (voru::MakeDate(parts, &made)) {
    if (!SameParts(voru::SplitDate(made), parts)) FailWith("made parts split differently", input);
    if (!SameParts(voru::SplitDate(voru::TextToDate(voru::DateToText(made))), parts))
      FailWith("a made date's text reads back as another date", input);
  }
  return 0;
}
