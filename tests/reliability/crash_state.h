// What the crash writer and the campaign that kills it share: the user-visible content of a
// data folder (the categories of classification.dat, the items of each list file, the keys of
// config.ini), read through the store's C functions and an independent reading of the
// settings text, a digest of each file's content, and the journal through which the writer
// tells which states it has confirmed and which one is in flight.
//
// Journal: one line per statement, appended by the writer before (P) and after (C) each
// change; a line without its line break was cut off by a kill and says nothing.
//   S <tag>                      the writer numbered <tag> has read the folder and starts
//   P <file> <digest>...         the changes now in flight may leave each of these contents
//   C <file> <digest>            this content is on the disk, confirmed by the store or the
//                                settings writer
// A digest is 16 hex digits; "empty" content (no categories, no items, no keys) is also what a
// missing file holds.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace voru::crash {

inline constexpr char kHeaderFile[] = "classification.dat";
inline constexpr char kSettingsFile[] = "config.ini";

struct Category {
  std::string title;
  int pageType = 0;
  std::string icon;  // PNG bytes; empty: none
  std::string listText;
};

struct Item {
  std::string name;
  std::string icon;  // PNG bytes; empty: none
  std::string path;
  int kind = 0;
  std::string commandLine;
  std::string shortcuts;
  std::string webSite;
  std::string remark;
};

using Settings = std::map<std::string, std::map<std::string, std::string>>;

std::string Digest(const std::vector<Category>& categories);
std::string Digest(const std::vector<Item>& items);
std::string Digest(const Settings& settings);
std::string EmptyDigest();  // the same for all three kinds

// Reads through OpenDatabase and the Read* calls; false when the file does not open (a
// missing file opens as an empty store).
bool ReadCategories(const std::string& path, std::vector<Category>& out);
bool ReadItems(const std::string& path, std::vector<Item>& out);
// False when the file exists but is not whole settings text (a line that is neither a
// section, a key nor empty, or a last line without its line break).
bool ReadSettings(const std::string& path, Settings& out);

std::string Join(const std::string& folder, const std::string& name);
bool IsListFileName(const std::string& name);  // "*.dat" other than the header store
std::vector<std::string> FileNames(const std::string& folder);
std::vector<std::string> TemporaryFiles(const std::string& folder);

// What the journal says of each file: the last confirmed content, and what the changes in
// flight since may have left.
struct FileStates {
  std::string confirmed;
  std::set<std::string> pending;
};
struct Journal {
  std::map<std::string, FileStates> files;
  std::set<std::string> started;  // tags of S lines
  int confirmations = 0;          // C lines after an S line that named a new content
};
// Reads the whole lines of the journal (a cut-off last line is ignored).
Journal ReadJournal(const std::string& path);

}  // namespace voru::crash
