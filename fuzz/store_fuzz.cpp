// Feeds arbitrary bytes to the store's file parser (both kinds: list and header) and, when they
// parse, to every reader of the records: icon inflation both ways and the number fields, then
// writes the records back and checks that the result parses to the same records.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "store/icon_codec.h"
#include "store/record_file.h"

using namespace voru::store;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto file = std::make_shared<const std::string>(reinterpret_cast<const char*>(data), size);
  const auto parsed = ParseStoreFile(file);
  if (!parsed) return 0;
  const FileFormat& format = FormatOf(parsed->kind);
  IconInflater inflater;
  std::vector<uint8_t> icon;
  for (const Record& record : parsed->records) {
    const bool quick =
        inflater.Inflate(record.fields[kItemIcon], icon, 4, IconInflater::Check::kStructure);
    const bool full =
        inflater.Inflate(record.fields[kItemIcon], icon, 0, IconInflater::Check::kFull);
    if (full && !quick) std::abort();  // the quick check never refuses a sound stream
    (void)DecodeNumber(record.fields[format.numberField]);
  }
  const std::string again = SerializeStore(format, parsed->records);
  if (again != *file) std::abort();  // a valid file has exactly one form
  return 0;
}
