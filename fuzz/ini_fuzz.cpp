// Feeds the settings-file format a fuzzed file text, section, key and value: reading any key
// never fails, and setting a key gives a file whose reading returns the value (its blanks and
// one pair of quotes taken off, as every value is read), where every other key of the file reads
// as before, and whose text keeps the old file's bytes apart from the one line changed or added.
#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz_check.h"
#include "runtime/ini_text.h"

using voru::fuzzing::FailWith;

namespace {

// A name the format can hold: no line end, no ']' (it would end a section name), no '=' (it
// would end a key) and, for keys, no leading '[' or ';' (the line would read as a section or
// a comment).
bool Writable(std::string_view name, bool key) {
  if (name.find_first_of(key ? "\r\n=" : "\r\n]") != std::string_view::npos) return false;
  if (key && name.find(']') != std::string_view::npos) return false;
  const std::string_view t = voru::Trim(name);
  return !(key && !t.empty() && (t.front() == '[' || t.front() == ';'));
}

std::string ReadBack(std::string_view value) {
  std::string_view v = voru::Trim(value);
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  return std::string(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  FuzzedDataProvider in(data, size);
  const std::string section = in.ConsumeRandomLengthString(16);
  const std::string key = in.ConsumeRandomLengthString(16);
  const std::string value = in.ConsumeRandomLengthString(32);
  const std::string otherSection = in.ConsumeRandomLengthString(16);
  const std::string otherKey = in.ConsumeRandomLengthString(16);
  const std::string file = in.ConsumeRemainingBytesAsString();

  (void)voru::IniGet(file, otherSection, otherKey);
  if (!Writable(section, false) || !Writable(key, true) ||
      value.find_first_of("\r\n") != std::string::npos)
    return 0;
  const std::string edited = voru::IniSet(file, section, key, value);
  const auto got = voru::IniGet(edited, section, key);
  if (got != ReadBack(value)) FailWith("IniSet's value does not read back", input);
  if (voru::IniSet(edited, section, key, value) != edited)
    FailWith("setting the same value twice changed the file again", input);
  // Another key reads as before unless it is the same one (names fold ASCII case).
  const bool same = voru::IniGet("[" + section + "]\nk=1\n", otherSection, "k").has_value() &&
                    voru::IniGet("[s]\n" + key + "=1\n", "s", otherKey).has_value();
  if (!same && Writable(otherKey, true) && Writable(otherSection, false) &&
      voru::IniGet(file, otherSection, otherKey) != voru::IniGet(edited, otherSection, otherKey))
    FailWith("IniSet changed another key", input);
  // The old bytes stay: the edit adds or replaces one line, so the file's start and end survive
  // around it.
  size_t prefix = 0;
  while (prefix < file.size() && prefix < edited.size() && file[prefix] == edited[prefix]) ++prefix;
  size_t suffix = 0;
  while (suffix < file.size() - prefix && suffix < edited.size() - prefix &&
         file[file.size() - 1 - suffix] == edited[edited.size() - 1 - suffix])
    ++suffix;
  const std::string_view removed(file.data() + prefix, file.size() - prefix - suffix);
  if (removed.find('\n') != std::string_view::npos)
    FailWith("IniSet dropped more than one line", input);
  return 0;
}
