/*
 * Turns the downloader's arguments into an order, picks the name of the local file and maps
 * leading bytes to an extension, all by string work without touching disk or network.
 * IsSafeFileName is the one rule for names: LocalFileName tests the address's last segment with
 * it, and MakeSafeFileName puts its own rewritten result through it. Names are walked by GBK
 * character, because a second byte may look like a forbidden ASCII character.
 */
#include "download_names.h"

#include <algorithm>
#include <cctype>

#include "online/url.h"

namespace voru::downloader {
namespace {

constexpr size_t kMaxNameBytes = 100;
constexpr char kFallbackName[] = "download";
constexpr std::string_view kHashMark = "#sha256=";

bool IsHex(std::string_view text) {
  // Empty text passes too, so the caller tests the length as well.
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// Checked for every byte outside a GBK character: a high byte there is no character at all.
bool Unsafe(unsigned char c) {
  return c < 0x20 || c >= 0x7F ||
         std::string_view("\\/:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos;
}

// A GBK character of two bytes starts at i: a lead byte and a valid trail byte.
bool PairAt(std::string_view text, size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  // A lead byte at the very end is no pair; it then falls to Unsafe, which refuses bytes from 0x7F
  // up.
  if (lead < 0x81 || lead > 0xFE || i + 1 >= text.size()) return false;
  const auto trail = static_cast<unsigned char>(text[i + 1]);
  return trail >= 0x40 && trail <= 0xFE && trail != 0x7F;
}

bool IsDeviceName(std::string_view name) {
  // Only the part before the first dot counts: "nul.tar.gz" is tested as "nul".
  const std::string base = Lower(name.substr(0, name.find('.')));
  static constexpr std::string_view kDevices[] = {"con", "prn", "aux", "nul"};
  if (std::find(std::begin(kDevices), std::end(kDevices), base) != std::end(kDevices)) return true;
  // The length test comes first, so base[3] exists; "com1" matches, "com0" and "com10" do not.
  return base.size() == 4 && (base.rfind("com", 0) == 0 || base.rfind("lpt", 0) == 0) &&
         base[3] >= '1' && base[3] <= '9';
}

}  // namespace

std::optional<DownloadOrder> ParseDownloadOrder(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return std::nullopt;
  DownloadOrder order;
  std::string_view address = arguments[0];
  const size_t mark = address.find(kHashMark);
  if (mark != std::string_view::npos) {
    const std::string_view hash = address.substr(mark + kHashMark.size());
    // All that follows the mark must be the hash, so one extra character refuses the whole order.
    if (hash.size() != 64 || !IsHex(hash)) return std::nullopt;
    order.sha256 = Lower(hash);
    address = address.substr(0, mark);
  }
  const std::string lower = Lower(address);
  if ((lower.rfind("http://", 0) != 0 && lower.rfind("https://", 0) != 0) || !SplitUrl(address))
    return std::nullopt;
  order.url = std::string(address);
  // Arguments "My" and "File" after the address give "My File".
  for (size_t i = 1; i < arguments.size(); ++i) order.name += (i > 1 ? " " : "") + arguments[i];
  return order;
}

bool IsSafeFileName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameBytes) return false;
  if (name.front() == '.' || name.front() == ' ' || name.back() == '.' || name.back() == ' ')
    return false;
  // A trail byte of a GBK character can be "\" or "|": the walk is over characters.
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (PairAt(name, i)) {
      ++i;
      continue;
    }
    if (Unsafe(c)) return false;
  }
  return !IsDeviceName(name);
}

// Replaces, cuts, trims, then checks: " a:b?. " becomes "a_b_".
std::string MakeSafeFileName(std::string_view name) {
  std::string safe;
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (PairAt(name, i)) {
      // With 99 bytes taken, a pair is left out whole rather than halved.
      if (safe.size() + 2 > kMaxNameBytes) break;
      safe += name.substr(i, 2);
      ++i;
      continue;
    }
    if (safe.size() + 1 > kMaxNameBytes) break;
    safe += Unsafe(c) ? '_' : static_cast<char>(c);
  }
  // Trimming follows the cut, which can leave a dot or blank at the end. Searching by byte splits
  // no pair, since trail bytes start at 0x40, above both "." and " ".
  const size_t first = safe.find_first_not_of(". ");
  if (first == std::string::npos) return kFallbackName;
  safe.erase(0, first);
  safe.erase(safe.find_last_not_of(". ") + 1);
  // A device name such as "con" comes through the steps above unchanged; this check turns it into
  // the fallback.
  return IsSafeFileName(safe) ? safe : kFallbackName;
}

std::string LocalFileName(std::string_view url, std::string_view name) {
  std::string_view path = url;
  const size_t scheme = path.find("://");
  if (scheme != std::string_view::npos) path.remove_prefix(scheme + 3);
  path = path.substr(0, path.find_first_of("?#"));
  const size_t slash = path.find('/');
  if (slash != std::string_view::npos) {
    const std::string_view segment = path.substr(path.rfind('/') + 1);
    if (IsSafeFileName(segment)) return std::string(segment);
  }
  return MakeSafeFileName(name);
}

std::string KindExtension(std::string_view firstBytes) {
  if (firstBytes.substr(0, 2) == "MZ") return ".exe";
  if (firstBytes.substr(0, 4) == std::string_view("\xD0\xCF\x11\xE0", 4)) return ".msi";
  return {};
}

std::string WithExtension(std::string_view name, std::string_view extension) {
  // Only what looks like an extension goes (one to four letters or digits after the last dot):
  // in "_.._evil" the dots are part of the name.
  const size_t dot = name.rfind('.');
  // The file part starts after the last backslash, so a dot in a folder name or at the start of
  // the file name is not taken for an extension.
  const size_t base =
      name.find_last_of("\\") == std::string_view::npos ? 0 : name.find_last_of("\\") + 1;
  // With ".exe", "setup.bin" becomes "setup.exe", but "tool.package" becomes "tool.package.exe",
  // as seven letters are too many.
  bool replace = dot != std::string_view::npos && dot > base && name.size() - dot - 1 >= 1 &&
                 name.size() - dot - 1 <= 4;
  for (size_t i = dot + 1; replace && i < name.size(); ++i)
    replace = std::isalnum(static_cast<unsigned char>(name[i])) != 0;
  return std::string(replace ? name.substr(0, dot) : name) + std::string(extension);
}

}  // namespace voru::downloader
