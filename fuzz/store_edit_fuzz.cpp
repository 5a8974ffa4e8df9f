// Reads the input as a valid store file plus edits to it, so that the damage lands behind the
// strict header checks that random bytes seldom pass: records of either kind with fuzzed
// fields (icons as sound zlib streams, stored or deflated, or as raw bytes), written in the
// file layout, then bytes flipped inside chosen fields, lengths or offsets overwritten, and the
// end cut or extended. The edited file goes to the parser and, through a real file, to
// OpenDatabase: a file opens exactly when it parses, its every field reads back as parsed,
// reading never writes, and a sound file has one form only (writing it again gives its bytes).
#include <fuzzer/FuzzedDataProvider.h>

#include "store_fuzz_support.h"

using namespace voru::fuzzing;
namespace store = voru::store;

namespace {

void Expect(bool condition, const std::string& what) {
  if (!condition) Fail(what);
}

struct Span {
  size_t lengthAt, contentAt, size;  // a field's 32-bit length and its content
};

std::string FieldValue(FuzzedDataProvider& in, const store::FileFormat& format, int field,
                       bool header) {
  if (field == format.numberField) return store::EncodeNumber(in.ConsumeIntegral<int32_t>());
  const bool icon = field == (header ? int{store::kCategoryIcon} : int{store::kItemIcon});
  if (!icon) return in.ConsumeRandomLengthString(32);
  switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
      return std::string();
    case 1:
      return store::CompressIcon(in.ConsumeRandomLengthString(200));  // stored blocks
    case 2:
      return store::CompressIcon(std::string(in.ConsumeIntegralInRange<size_t>(1, 5000),
                                             static_cast<char>(in.ConsumeIntegral<uint8_t>())));
    default:
      return in.ConsumeRandomLengthString(64);  // not a stream at all
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const bool header = in.ConsumeBool();
  const store::FileFormat& format = header ? store::kHeaderFormat : store::kListFormat;
  const int count = in.ConsumeIntegralInRange<int>(0, 6);
  std::vector<std::array<std::string, store::kMaxFields>> values(count);
  std::vector<store::Record> records;
  for (auto& v : values) {
    std::array<std::string_view, store::kMaxFields> views{};
    for (int f = 0; f < format.fieldCount; ++f) {
      v[f] = FieldValue(in, format, f, header);
      views[f] = v[f];
    }
    records.push_back(store::MakeRecord(format, views));
  }
  std::string file = store::SerializeStore(format, records);
  // Where each field lies, from the layout.
  std::vector<Span> spans;
  size_t at = store::kFixedHeaderSize + 4 * static_cast<size_t>(count);
  for (const auto& v : values) {
    for (int f = 0; f < format.fieldCount; ++f) {
      spans.push_back({at, at + 4, v[f].size()});
      at += 4 + v[f].size();
    }
  }
  Expect(at == file.size(), "the layout's size");

  const int edits = in.ConsumeIntegralInRange<int>(0, 4);
  for (int e = 0; e < edits && !file.empty(); ++e) {
    const uint8_t mask = in.ConsumeIntegralInRange<uint8_t>(1, 255);
    switch (in.ConsumeIntegralInRange<int>(0, 4)) {
      case 0:  // a byte inside a field's content
        if (!spans.empty()) {
          const Span& s = spans[in.ConsumeIntegralInRange<size_t>(0, spans.size() - 1)];
          if (s.size > 0 && s.contentAt + s.size <= file.size())
            file[s.contentAt + in.ConsumeIntegralInRange<size_t>(0, s.size - 1)] ^= mask;
        }
        break;
      case 1:  // a byte anywhere, the fixed header and the offset table included
        file[in.ConsumeIntegralInRange<size_t>(0, file.size() - 1)] ^= mask;
        break;
      case 2:  // a field's length or a record's offset set to a fuzzed value
        if (!spans.empty() || count > 0) {
          size_t where;
          if (in.ConsumeBool() && !spans.empty()) {
            where = spans[in.ConsumeIntegralInRange<size_t>(0, spans.size() - 1)].lengthAt;
          } else {
            where = in.ConsumeIntegralInRange<size_t>(2, 4 + count) * 4 - 2;  // version .. table
          }
          const uint32_t value = in.ConsumeIntegral<uint32_t>();
          if (where + 4 <= file.size()) std::memcpy(&file[where], &value, 4);
        }
        break;
      case 3:  // the end cut short
        file.resize(in.ConsumeIntegralInRange<size_t>(0, file.size()));
        break;
      default:  // bytes after the end
        file += in.ConsumeBytesAsString(in.ConsumeIntegralInRange<size_t>(1, 8));
        break;
    }
  }

  const auto shared = std::make_shared<const std::string>(file);
  const auto parsed = store::ParseStoreFile(shared);
  if (edits == 0) Expect(parsed.has_value(), "an unedited file does not parse");
  if (parsed) {
    Expect(store::SerializeStore(store::FormatOf(parsed->kind), parsed->records) == file,
           "a sound file has a second form");
    store::IconInflater inflater;
    std::vector<uint8_t> icon;
    for (const store::Record& r : parsed->records) {
      const int iconField = parsed->kind == store::StoreKind::kHeader ? int{store::kCategoryIcon}
                                                                      : int{store::kItemIcon};
      const bool quick =
          inflater.Inflate(r.fields[iconField], icon, 4, store::IconInflater::Check::kStructure);
      const bool full =
          inflater.Inflate(r.fields[iconField], icon, 0, store::IconInflater::Check::kFull);
      if (full && !quick) Fail("the quick icon check refused a sound stream");
    }
  }

  // The same bytes as a real file through the C functions.
  const std::string path = ScratchFolder() + "/edited.dat";
  WriteWhole(path, file);
  const intptr_t handle = OpenDatabase(path.c_str());
  Expect((handle > 0) == parsed.has_value(), "OpenDatabase disagrees with the parser");
  if (handle > 0) {
    const bool isHeader = parsed->kind == store::StoreKind::kHeader;
    Expect(GetdataMember(handle) == static_cast<int>(parsed->records.size()), "GetdataMember");
    for (size_t i = 0; i < parsed->records.size(); ++i) {
      const int p = static_cast<int>(i) + 1;
      const auto& f = parsed->records[i].fields;
      if (isHeader) {
        Expect(TakeBlock(Readheadertitle(handle, p)) == std::string(f[store::kCategoryTitle]),
               "Readheadertitle");
        Expect(TakeBlock(Readinglistrecords(handle, p)) == std::string(f[store::kCategoryListText]),
               "Readinglistrecords");
        Expect(Readpagetype(handle, p) == store::DecodeNumber(f[store::kCategoryPageType]),
               "Readpagetype");
        Expect(TakeBlock(Readheadericon(handle, p)) == InflatedIcon(f[store::kCategoryIcon]),
               "Readheadericon");
      } else {
        Expect(TakeBlock(ReadentriesName(handle, p)) == std::string(f[store::kItemName]),
               "ReadentriesName");
        Expect(TakeBlock(ReadentriesRemark(handle, p)) == std::string(f[store::kItemRemark]),
               "ReadentriesRemark");
        Expect(ReadentriesKind(handle, p) == store::DecodeNumber(f[store::kItemKind]),
               "ReadentriesKind");
        Expect(TakeBlock(ReadentriesIcon(handle, p)) == InflatedIcon(f[store::kItemIcon]),
               "ReadentriesIcon");
      }
    }
    Expect(CloseDatabase(handle) == 1, "CloseDatabase");
  }
  Expect(ReadWhole(path) == file, "opening or closing changed the file");
  return 0;
}
