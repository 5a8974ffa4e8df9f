// What the downloader is told and where it puts the file: its command line, the file name
// inside temp\downloads\, and the kind of file it fetched. Pure; any thread.
//
// Command line: argument 1 is the address, the remaining arguments joined with blanks are the
// display name, so both the quoted line the organizer builds ("address" "name with blanks") and
// the old unquoted one (address name with blanks) give the same name. An address may end with
// "#sha256=" and 64 hex digits: the hash the file must have; that fragment is never sent.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace voru::downloader {

struct DownloadOrder {
  std::string url;     // without the hash fragment
  std::string name;    // the display name
  std::string sha256;  // lower-case hex; empty when none was given
};

// Nothing for a bad command line: no address, an address that is not http or https, or a
// hash fragment that is not 64 hex digits.
std::optional<DownloadOrder> ParseDownloadOrder(const std::vector<std::string>& arguments);

// Safe means: no \ / : * ? " < > | or control characters, no leading or trailing dot or blank,
// not a device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9, with any extension), at most 100 bytes.
bool IsSafeFileName(std::string_view name);
// The name made safe: the characters replaced by "_", the ends trimmed, cut to 100 bytes at a
// character boundary (GBK); "download" when nothing safe is left.
std::string MakeSafeFileName(std::string_view name);
// The file's name: the last path segment of the address when it is safe, otherwise the display
// name made safe.
std::string LocalFileName(std::string_view url, std::string_view name);

// ".exe" for a program (the bytes start with "MZ"), ".msi" for an installer package (the
// compound-file signature D0 CF 11 E0); empty for anything else.
std::string KindExtension(std::string_view firstBytes);
// The name with its extension replaced (or added).
std::string WithExtension(std::string_view name, std::string_view extension);

}  // namespace voru::downloader
