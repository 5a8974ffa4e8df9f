/*
 * Reads what the storage server publishes at fixed paths and turns the short texts into values.
 * The fetches share one blocking request helper, and the date and hash bodies then go to parsers
 * that touch no network. The server address is read from the configuration on every call, so no
 * state is kept here between calls. The installer goes through StartDownload instead and reports
 * through the callbacks.
 */
#include "online/update_check.h"

#include "data/config.h"
#include "online/http_client.h"
#include "runtime/convert.h"

namespace voru {
namespace {

std::optional<std::string> Fetch(const char* path) {
  const std::string server = config::StorageServer();
  if (server.empty()) return std::nullopt;
  // The two texts are joined as they are; the path brings the slash between them.
  HttpResult result = HttpRequestText(server + path);
  if (!result.ok) return std::nullopt;
  return std::move(result.body);
}

bool Blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::optional<double> ParsePublishedDate(std::string_view body) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  // The mark goes first: its bytes are not blanks, so they would stop the trimming below.
  if (body.substr(0, kBom.size()) == kBom) body.remove_prefix(kBom.size());
  while (!body.empty() && Blank(body.front())) body.remove_prefix(1);
  while (!body.empty() && Blank(body.back())) body.remove_suffix(1);
  const double date = TextToDate(body);
  // TextToDate gives the earliest date for anything that is not a date.
  if (body.empty() || date == kEarliestDate) return std::nullopt;
  return date;
}

// Nothing is trimmed in front, so a leading blank or byte-order mark gives an empty result.
std::string ParseSha256Text(std::string_view body) {
  if (body.size() < 64) return {};
  std::string hex;
  for (char c : body.substr(0, 64)) {
    c = Lower(c);
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return {};
    hex += c;
  }
  // sha256sum follows the digits with a blank and the file name; more digits are no hash.
  if (body.size() > 64 && !Blank(body[64])) return {};
  return hex;
}

std::optional<double> FetchPublishedDate() {
  const auto body = Fetch("/Updata%2Ftime.txt");
  return body ? ParsePublishedDate(*body) : std::nullopt;
}

std::optional<std::string> FetchReleaseNotes() {
  // An empty body from a successful request comes back as an empty text, not as nothing.
  return Fetch("/Updata%2FUpdata.txt");
}

std::string FetchInstallerSha256() {
  const auto body = Fetch("/Updata%2FUpdata.exe.sha256");
  return body ? ParseSha256Text(*body) : std::string();
}

DownloadHandle StartInstallerDownload(uint64_t resumeOffset,
                                      std::function<void(const DownloadProgress&)> progress,
                                      std::function<void(int result)> completion) {
  DownloadRequest request;
  const std::string server = config::StorageServer();
  // Without a server the address is refused: the completion reports it, nothing is requested.
  request.url = server.empty() ? std::string() : server + "/Updata%2FUpdata.exe";
  request.path = kInstallerPath;
  request.resumeOffset = resumeOffset;
  request.progress = std::move(progress);
  request.completion = std::move(completion);
  return StartDownload(std::move(request));
}

}  // namespace voru
