// The network half of the update check: what the storage server publishes about the newest
// version, and the download of its installer.
//
// Server files, each at StorageServer + path: "/Updata%2Ftime.txt" (the release date, a bare
// date text that older builds read too), "/Updata%2FUpdata.txt" (the release notes, GBK) and
// "/Updata%2FUpdata.exe" (the installer) with "/Updata%2FUpdata.exe.sha256" (its SHA-256 as
// sha256sum writes it). Without a StorageServer every fetch fails and nothing is requested.
// The fetches block: call them on a worker (the update window's CheckForUpdate).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "online/download.h"

namespace voru {

inline constexpr char kInstallerPath[] = "temp\\Updata.exe";

// The published release date; nothing when the request failed or its body is not a date.
std::optional<double> FetchPublishedDate();
// The release notes; nothing when the request failed.
std::optional<std::string> FetchReleaseNotes();
// The installer's SHA-256 in lower-case hex; empty when the request failed or the text does
// not start with 64 hex digits.
std::string FetchInstallerSha256();
// Starts the installer's download to kInstallerPath (resume with the ".part" size).
DownloadHandle StartInstallerDownload(uint64_t resumeOffset,
                                      std::function<void(const DownloadProgress&)> progress,
                                      std::function<void(int result)> completion);

// Pure parts: a body trimmed of blanks, line ends and a byte-order mark, read as a date
// (nothing when it is not one); the hash at the start of a ".sha256" text.
std::optional<double> ParsePublishedDate(std::string_view body);
std::string ParseSha256Text(std::string_view body);

}  // namespace voru
