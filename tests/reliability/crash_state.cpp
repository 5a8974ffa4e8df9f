/*
 * Turns the stores, the settings text and the journal into values that can be compared. The two
 * store readers walk the records through one handle and free every block they are given; the
 * Digest overloads then feed the result into one shared byte encoding, so equal digests stand for
 * equal content. ReadSettings and ReadJournal parse text themselves: the first refuses a last line
 * without a break, the second drops it. No state is kept between calls, and the three Read
 * functions that fill an argument clear it first.
 */
#include "crash_state.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "base/files.h"
#include "store/data_store.h"

namespace voru::crash {
namespace {

namespace fs = std::filesystem;

// The content as one byte string, every field with its length, then FNV-1a over it.
class Canonical {
 public:
  // The length keeps neighbouring fields apart: "ab" then "c" encodes 2 and 1, "a" then "bc"
  // encodes 1 and 2, though the text joined is the same.
  void Add(const std::string& field) {
    AddNumber(field.size());
    bytes_ += field;
  }
  // Shifts fix the order at lowest byte first whatever the machine: 258 becomes 02 01 and six zero
  // bytes.
  void AddNumber(uint64_t n) {
    for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
  }
  std::string Digest() const {
    uint64_t hash = 14695981039346656037ull;
    // The bytes are read as unsigned, since a negative char would be sign-extended and flip the
    // upper bits of the hash. The product wraps modulo 2^64.
    for (unsigned char c : bytes_) hash = (hash ^ c) * 1099511628211ull;
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
  }

 private:
  std::string bytes_;
};

// A block the store returned: its length lies just before it.
std::string TakeBlock(void* block) {
  if (!block) return {};
  uint32_t length = 0;
  std::memcpy(&length, static_cast<const char*>(block) - 4, 4);
  // Copied by length, so zero bytes inside an icon survive, and copied before the block is freed.
  std::string bytes(static_cast<const char*>(block), length);
  FreeDataBlock(block);
  return bytes;
}

// With from = 2, "[]" fails and "[a]" passes.
bool Whole(const std::string& line, size_t from) {
  return line.size() > from;
}

}  // namespace

std::string Digest(const std::vector<Category>& categories) {
  Canonical c;
  c.AddNumber(categories.size());
  for (const Category& k : categories) {
    c.Add(k.title);
    c.AddNumber(static_cast<uint32_t>(k.pageType));
    c.Add(k.icon);
    c.Add(k.listText);
  }
  return c.Digest();
}

std::string Digest(const std::vector<Item>& items) {
  Canonical c;
  c.AddNumber(items.size());
  for (const Item& i : items) {
    for (const std::string* field :
         {&i.name, &i.icon, &i.path, &i.commandLine, &i.shortcuts, &i.webSite, &i.remark}) {
      c.Add(*field);
    }
    c.AddNumber(static_cast<uint32_t>(i.kind));
  }
  return c.Digest();
}

std::string Digest(const Settings& settings) {
  Canonical c;
  size_t keys = 0;
  // Counts keys, not sections, so a section header without keys digests like an empty file. The
  // maps are sorted, so the order of lines in the file does not matter either.
  for (const auto& [section, entries] : settings) keys += entries.size();
  c.AddNumber(keys);
  for (const auto& [section, entries] : settings) {
    for (const auto& [key, value] : entries) {
      c.Add(section);
      c.Add(key);
      c.Add(value);
    }
  }
  return c.Digest();
}

std::string EmptyDigest() {
  // Each kind starts with its count, so with nothing in it every overload hashes the same eight
  // zero bytes.
  return Digest(std::vector<Item>{});
}

bool ReadCategories(const std::string& path, std::vector<Category>& out) {
  out.clear();
  const intptr_t store = OpenDatabase(path.c_str());
  if (store <= 0) return false;
  const int count = GetdataMember(store);
  // Records are numbered from 1, so the last one is count itself.
  for (int n = 1; n <= count; ++n) {
    Category k;
    k.title = TakeBlock(Readheadertitle(store, n));
    k.pageType = Readpagetype(store, n);
    k.icon = TakeBlock(Readheadericon(store, n));
    k.listText = TakeBlock(Readinglistrecords(store, n));
    out.push_back(std::move(k));
  }
  CloseDatabase(store);
  return true;
}

bool ReadItems(const std::string& path, std::vector<Item>& out) {
  out.clear();
  const intptr_t store = OpenDatabase(path.c_str());
  if (store <= 0) return false;
  const int count = GetdataMember(store);
  for (int n = 1; n <= count; ++n) {
    Item i;
    i.name = TakeBlock(ReadentriesName(store, n));
    i.icon = TakeBlock(ReadentriesIcon(store, n));
    i.path = TakeBlock(ReadentriesPath(store, n));
    i.kind = ReadentriesKind(store, n);
    i.commandLine = TakeBlock(ReadentriesCMD(store, n));
    i.shortcuts = TakeBlock(ReadentriesShortcuts(store, n));
    i.webSite = TakeBlock(ReadentriesOffweb(store, n));
    i.remark = TakeBlock(ReadentriesRemark(store, n));
    out.push_back(std::move(i));
  }
  CloseDatabase(store);
  return true;
}

bool ReadSettings(const std::string& path, Settings& out) {
  out.clear();
  std::string text;
  switch (base::ReadWholeFile(path, text)) {
    case base::ReadStatus::kMissing:
      return true;
    case base::ReadStatus::kFailed:
      return false;
    case base::ReadStatus::kRead:
      break;
  }
  // The loop below relies on this: with a break at the end, find always succeeds. Otherwise npos +
  // 1 would wrap to 0 and parsing would start over without end.
  if (!text.empty() && text.back() != '\n') return false;
  std::string section;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line.front() == '[') {
      if (line.back() != ']' || !Whole(line, 2)) return false;
      section = line.substr(1, line.size() - 2);
      continue;
    }
    // Splits at the first sign, so "a=b=c" is key "a" with value "b=c".
    const size_t equals = line.find('=');
    if (equals == std::string::npos || equals == 0 || section.empty()) return false;
    // A repeated key keeps its last value, and a section that appears twice is merged.
    out[section][line.substr(0, equals)] = line.substr(equals + 1);
  }
  return true;
}

std::string Join(const std::string& folder, const std::string& name) {
  return folder + base::kPathSeparator + name;
}

bool IsListFileName(const std::string& name) {
  // The size test also keeps size() - 4 from wrapping on short names; ".dat" alone is refused.
  return name.size() > 4 && name.compare(name.size() - 4, 4, ".dat") == 0 && name != kHeaderFile;
}

std::vector<std::string> FileNames(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // With the error code, a folder that cannot be opened gives an empty list instead of an
  // exception.
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

std::vector<std::string> TemporaryFiles(const std::string& folder) {
  std::vector<std::string> names;
  for (std::string& name : FileNames(folder)) {
    if (base::IsTemporaryName(name)) names.push_back(std::move(name));
  }
  return names;
}

Journal ReadJournal(const std::string& path) {
  Journal journal;
  std::string text;
  if (base::ReadWholeFile(path, text) != base::ReadStatus::kRead) return journal;
  size_t at = 0;
  bool started = false;
  for (;;) {
    const size_t end = text.find('\n', at);
    if (end == std::string::npos) break;  // cut off by a kill: says nothing
    std::istringstream line(text.substr(at, end - at));
    at = end + 1;
    std::string what, file, digest;
    line >> what;
    if (what == "S") {
      line >> file;
      journal.started.insert(file);
      started = true;
      continue;
    }
    line >> file;
    FileStates& states = journal.files[file];
    if (what == "P") {
      // A new P replaces the earlier set rather than adding to it.
      states.pending.clear();
      while (line >> digest) states.pending.insert(digest);
    } else if (what == "C") {
      line >> digest;
      // Compared before the overwrite: after an S line, confirming A, A, B counts 2 if A was new.
      if (started && digest != states.confirmed) ++journal.confirmations;
      states.confirmed = digest;
      states.pending.clear();
    }
  }
  return journal;
}

}  // namespace voru::crash
