/*
 * Checks a verdict of CheckEntryName against rules that hold for any accepted name. The path is
 * split at its backslashes and each component examined, then the folder part is compared with the
 * path, and finally the path is checked again. The first broken rule is returned as text.
 */
#include "entry_name_checks.h"

#include "online/entry_name.h"

namespace voru::testing_support {
namespace {

// The components of a path built by CheckEntryName (double-byte characters kept whole).
bool ForEachComponent(std::string_view path, std::string* problem) {
  std::string component;
  auto check = [&] {
    if (component.empty()) return *problem = "an empty component", false;
    if (component == "." || component == "..") return *problem = "a dot component", false;
    if (component.back() == '.' || component.back() == ' ')
      return *problem = "a component ending in a dot or blank", false;
    component.clear();
    return true;
  };
  for (std::size_t i = 0; i < path.size(); ++i) {
    const auto c = static_cast<unsigned char>(path[i]);
    // A lead byte takes its trail byte along, so a trail of 0x5C or 0x7C is not read as a
    // separator or a pipe.
    if (c >= 0x80) {
      if (i + 1 >= path.size()) return *problem = "a cut double-byte character", false;
      component += path.substr(i, 2);
      ++i;
      continue;
    }
    if (c == '\\') {
      if (!check()) return false;
      continue;
    }
    if (c < 0x20 || c == '/' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' ||
        c == '>' || c == '|')
      return *problem = "a forbidden character", false;
    component += static_cast<char>(c);
  }
  // No backslash follows the last component, so it is checked here.
  return check();
}

}  // namespace

std::string CheckEntryVerdict(std::string_view name) {
  const auto entry = CheckEntryName(name);
  if (!entry) return {};
  std::string problem;
  if (entry->path.empty()) return "an empty path";
  if (entry->path.size() > name.size()) return "a path longer than its name";
  if (!ForEachComponent(entry->path, &problem)) return problem + " in \"" + entry->path + "\"";
  if (!entry->folder.empty() &&
      entry->path.compare(0, entry->folder.size() + 1, entry->folder + "\\") != 0)
    return "a folder part that does not lead the path";
  // The trailing separator marks a folder; without it the second verdict would differ in isFolder.
  const std::string again = entry->path + (entry->isFolder ? "\\" : "");
  if (CheckEntryName(again) != entry) return "not stable when checked again";
  return {};
}

}  // namespace voru::testing_support
