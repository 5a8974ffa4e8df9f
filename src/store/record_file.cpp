/*
 * Turns store file bytes into records and back. ParseStoreFile picks the format from the first two
 * bytes, then ParseAs checks the header, offset table and records before it keeps any.
 * SerializeStore writes the same layout from the records' bytes, and RebaseRecords can then move
 * their views onto that output. Fields are views into a buffer that the record's storage keeps
 * alive.
 */
#include "store/record_file.h"

#include <cstring>
#include <limits>
#include <stdexcept>

namespace voru::store {
namespace {

uint32_t LoadU32(const char* p) {
  // Unsigned bytes keep a value such as 0x80 from being sign-extended over the higher bytes.
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
         static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
}

void StoreU32(char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Reads one record of `format` from [pos, end) of `data`; false when it does not fit.
bool ParseRecord(const FileFormat& format, std::string_view data, size_t& pos, Record& record) {
  const size_t start = pos;
  for (int f = 0; f < format.fieldCount; ++f) {
    // The subtraction cannot wrap: pos starts within the data and each advance is checked first.
    if (data.size() - pos < 4) return false;
    const uint32_t length = LoadU32(data.data() + pos);
    pos += 4;
    if (data.size() - pos < length) return false;
    if (f == format.numberField && length != 4) return false;
    record.fields[f] = data.substr(pos, length);
    pos += length;
  }
  record.bytes = data.substr(start, pos - start);
  return true;
}

std::optional<ParsedFile> ParseAs(const FileFormat& format, StoreKind kind,
                                  const std::shared_ptr<const std::string>& file) {
  const std::string_view data(*file);
  const size_t size = data.size();
  if (size < kFixedHeaderSize) return std::nullopt;
  if (LoadU32(data.data() + 2) != kFileVersion) return std::nullopt;
  const uint64_t count = LoadU32(data.data() + 6);
  const uint64_t recordArea = LoadU32(data.data() + 10);
  // Every record takes its offset entry and at least one length per field: a count that cannot
  // fit is refused before anything is allocated for it.
  const uint64_t smallestRecord = 4 + 4 * static_cast<uint64_t>(format.fieldCount);
  // A list record needs at least 4 + 4 * 8 = 36 bytes, so a 50-byte file, with 36 left after the
  // header, can claim one record at most.
  if (count > (size - kFixedHeaderSize) / smallestRecord) return std::nullopt;
  if (recordArea != kFixedHeaderSize + 4 * count || recordArea > size) return std::nullopt;

  // The first pass only checks, so a damaged file costs no allocation; the second keeps.
  ParsedFile parsed;
  parsed.kind = kind;
  for (bool keep : {false, true}) {
    if (keep) parsed.records.resize(count);
    Record scratch;
    size_t pos = recordArea;
    for (uint64_t i = 0; i < count; ++i) {
      const uint64_t offset = LoadU32(data.data() + kFixedHeaderSize + 4 * i);
      // With two records the area starts at 14 + 8 = 22; if the first takes 40 bytes, the offsets
      // must be 0 and 40.
      if (recordArea + offset != pos) return std::nullopt;  // back to back, in order
      Record& record = keep ? parsed.records[i] : scratch;
      if (!ParseRecord(format, data, pos, record)) return std::nullopt;
      if (keep) record.storage = file;
    }
    // Trailing bytes are refused, so a store without records is exactly 14 bytes long.
    if (pos != size) return std::nullopt;
  }
  return parsed;
}

}  // namespace

const FileFormat& FormatOf(StoreKind kind) {
  // kUndecided gets the list format too.
  return kind == StoreKind::kHeader ? kHeaderFormat : kListFormat;
}

std::string EncodeNumber(int32_t value) {
  std::string out(4, '\0');
  // The cast keeps the two's complement bits: -2 is stored as FE FF FF FF, and DecodeNumber gives
  // -2 back.
  StoreU32(out.data(), static_cast<uint32_t>(value));
  return out;
}

int32_t DecodeNumber(std::string_view field) {
  if (field.size() != 4) return 0;
  return static_cast<int32_t>(LoadU32(field.data()));
}

Record MakeRecord(const FileFormat& format,
                  const std::array<std::string_view, kMaxFields>& fields) {
  size_t size = 0;
  for (int f = 0; f < format.fieldCount; ++f) {
    if (fields[f].size() > std::numeric_limits<uint32_t>::max() - 64) {
      throw std::length_error("field too long");
    }
    size += 4 + fields[f].size();
  }
  auto storage = std::make_shared<std::string>(size, '\0');
  Record record;
  size_t pos = 0;
  for (int f = 0; f < format.fieldCount; ++f) {
    StoreU32(storage->data() + pos, static_cast<uint32_t>(fields[f].size()));
    pos += 4;
    // An empty field may have a null pointer, which memcpy must not get even for zero bytes.
    if (!fields[f].empty()) std::memcpy(storage->data() + pos, fields[f].data(), fields[f].size());
    // Even an empty field gets a non-null view, while slots past fieldCount stay null;
    // RebaseRecords skips slots by that difference.
    record.fields[f] = std::string_view(*storage).substr(pos, fields[f].size());
    pos += fields[f].size();
  }
  record.bytes = *storage;
  record.storage = std::move(storage);
  return record;
}

std::optional<ParsedFile> ParseStoreFile(std::shared_ptr<const std::string> file) {
  if (!file || file->size() < 2) return std::nullopt;
  const char* magic = file->data();
  for (StoreKind kind : {StoreKind::kList, StoreKind::kHeader}) {
    const FileFormat& format = FormatOf(kind);
    if (magic[0] == format.magic[0] && magic[1] == format.magic[1]) {
      return ParseAs(format, kind, file);
    }
  }
  return std::nullopt;
}

size_t SerializedSize(const std::vector<Record>& records) {
  size_t size = kFixedHeaderSize + 4 * records.size();
  for (const Record& record : records) size += record.bytes.size();
  return size;
}

std::string SerializeStore(const FileFormat& format, const std::vector<Record>& records) {
  const size_t size = SerializedSize(records);
  // The count, the area's start and the offsets never exceed the total, so this one check keeps
  // the narrowing casts below lossless.
  if (size > std::numeric_limits<uint32_t>::max()) throw std::length_error("store too large");
  std::string out(size, '\0');
  char* p = out.data();
  p[0] = format.magic[0];
  p[1] = format.magic[1];
  StoreU32(p + 2, kFileVersion);
  StoreU32(p + 6, static_cast<uint32_t>(records.size()));
  const size_t recordArea = kFixedHeaderSize + 4 * records.size();
  StoreU32(p + 10, static_cast<uint32_t>(recordArea));
  size_t offset = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    StoreU32(p + kFixedHeaderSize + 4 * i, static_cast<uint32_t>(offset));
    // The bytes already carry their length prefixes, so the records must have been built for this
    // format.
    std::memcpy(p + recordArea + offset, records[i].bytes.data(), records[i].bytes.size());
    offset += records[i].bytes.size();
  }
  return out;
}

void RebaseRecords(std::vector<Record>& records, const std::shared_ptr<const std::string>& file) {
  // Records are located by order and size alone: two of 40 and 30 bytes start at 22 and 62.
  const char* base = file->data() + kFixedHeaderSize + 4 * records.size();
  for (Record& record : records) {
    const char* oldStart = record.bytes.data();
    for (std::string_view& field : record.fields) {
      if (field.data() == nullptr) continue;
      field = std::string_view(base + (field.data() - oldStart), field.size());
    }
    record.bytes = std::string_view(base, record.bytes.size());
    // Assigned after the views have moved, since this may release the old buffer.
    record.storage = file;
    base += record.bytes.size();
  }
}

}  // namespace voru::store
