// The record container both store files use (see data_store.h for the byte layout), as a
// parser that trusts nothing in its input and a writer that produces exactly that layout.
//
// A Record is immutable: its on-disk bytes (the length-prefixed fields) live in a shared
// buffer, either the whole file it was read from or a buffer of its own, and its fields are
// views into those bytes. Copying a record copies a reference, so a snapshot of ten thousand
// records is cheap and stays valid while the store changes. Pure functions; any thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace voru::store {

enum class StoreKind { kUndecided, kList, kHeader };

struct FileFormat {
  char magic[2];
  int fieldCount;
  int numberField;  // the one field that holds a 4-byte signed number
};

inline constexpr FileFormat kListFormat{{'d', 'a'}, 8, 3};
inline constexpr FileFormat kHeaderFormat{{'d', 'c'}, 4, 2};
inline constexpr uint32_t kFileVersion = 1;
inline constexpr size_t kFixedHeaderSize = 14;
inline constexpr int kMaxFields = 8;

// Field positions inside a record.
enum ListField {
  kItemName,
  kItemIcon,
  kItemPath,
  kItemKind,
  kItemCommandLine,
  kItemShortcuts,
  kItemWebSite,
  kItemRemark
};
enum HeaderField { kCategoryTitle, kCategoryIcon, kCategoryPageType, kCategoryListText };

const FileFormat& FormatOf(StoreKind kind);

struct Record {
  std::shared_ptr<const std::string> storage;
  std::string_view bytes;  // the record as stored: every field with its length
  std::array<std::string_view, kMaxFields> fields;
};

// Builds a record from raw field values (the number field already 4 bytes). Throws
// std::length_error when a field does not fit a 32-bit length.
Record MakeRecord(const FileFormat& format, const std::array<std::string_view, kMaxFields>& fields);

std::string EncodeNumber(int32_t value);
// The number field's value; 0 when it is not 4 bytes long.
int32_t DecodeNumber(std::string_view field);

struct ParsedFile {
  StoreKind kind = StoreKind::kUndecided;
  std::vector<Record> records;
};

// Parses a whole file. nullopt when the bytes are not a valid store of either kind.
std::optional<ParsedFile> ParseStoreFile(std::shared_ptr<const std::string> file);

// The file bytes for these records; the size is known before the buffer is filled.
size_t SerializedSize(const std::vector<Record>& records);
std::string SerializeStore(const FileFormat& format, const std::vector<Record>& records);

// Points every record's views into `file` (which must be SerializeStore's output for them), so
// the buffers they used before can be released.
void RebaseRecords(std::vector<Record>& records, const std::shared_ptr<const std::string>& file);

}  // namespace voru::store
