// The online services against the least the same work can cost, in one run:
//   - StartDownload of 64 MiB from the loopback server, against a bare Winsock client that
//     reads the same answer into a file (target: at most 2x);
//   - HttpRequest of a 1 MiB body, against the bare client reading it into memory (at most
//     2x, and no quadratic copying);
//   - Sha256OfFile of the 64 MiB file, against reading the file alone.
#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "download_and_wait.h"
#include "online/download.h"
#include "online/http_client.h"
#include "online/verify.h"
#include "runtime/files.h"
#include "runtime/handles.h"
#include "test_server.h"
#include "wall_clock.h"

namespace voru {
namespace {

using bench::Now;
using testing_support::Route;
using testing_support::TestServer;

// The bare client: one GET, the answer's body to a file (or to memory when `file` is empty).
size_t BareGet(int port, const std::string& path, const std::string& file) {
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<u_short>(port));
  connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  send(s, request.data(), static_cast<int>(request.size()), 0);
  UniqueFile out;
  if (!file.empty())
    out.reset(CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  std::string memory;
  std::string head;
  bool inBody = false;
  size_t total = 0;
  static char buffer[65536];
  for (;;) {
    const int n = recv(s, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    const char* data = buffer;
    size_t size = static_cast<size_t>(n);
    if (!inBody) {
      head.append(data, size);
      const size_t end = head.find("\r\n\r\n");
      if (end == std::string::npos) continue;
      inBody = true;
      data = head.data() + end + 4;
      size = head.size() - end - 4;
    }
    total += size;
    if (out) {
      DWORD written;
      WriteFile(out.get(), data, static_cast<DWORD>(size), &written, nullptr);
    } else {
      memory.append(data, size);
    }
  }
  closesocket(s);
  return total;
}

double ReadFileAlone(const std::string& path) {
  const double start = Now();
  UniqueFile in(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  static char buffer[1 << 20];
  DWORD read = 0;
  while (ReadFile(in.get(), buffer, sizeof buffer, &read, nullptr) && read > 0) {
  }
  return Now() - start;
}

}  // namespace
}  // namespace voru

int main() {
  using namespace voru;
  TestServer server;
  const std::string big = testing_support::PatternBytes(size_t{64} << 20);
  const std::string mib = testing_support::PatternBytes(size_t{1} << 20);
  server.Serve("/big", Route{.body = big});
  server.Serve("/mib", Route{.body = mib});
  const std::string folder = ProgramFolder() + "\\temp\\online_bench";
  CreateFolder(folder);
  const std::string bareFile = folder + "\\bare.bin";
  const std::string downloaded = folder + "\\big.bin";

  // Each measured twice, the better run kept: the first touches caches and page tables.
  double bare = 1e9, ours = 1e9;
  for (int round = 0; round < 2; ++round) {
    double start = Now();
    BareGet(server.port(), "/big", bareFile);
    bare = std::min(bare, Now() - start);
    start = Now();
    if (bench::DownloadAndWait(server.Url("/big"), downloaded) != 0)
      std::printf("download failed\n");
    ours = std::min(ours, Now() - start);
  }
  std::printf("download 64 MiB:    %.3f s, bare Winsock to a file %.3f s, ratio %.2f\n", ours, bare,
              ours / bare);

  constexpr int kRequests = 20;
  double start = Now();
  for (int i = 0; i < kRequests; ++i) BareGet(server.port(), "/mib", "");
  const double bareMib = (Now() - start) / kRequests;
  start = Now();
  for (int i = 0; i < kRequests; ++i)
    if (HttpRequest(server.Url("/mib")).body.size() != mib.size()) std::printf("request failed\n");
  const double oursMib = (Now() - start) / kRequests;
  std::printf("HttpRequest 1 MiB:  %.2f ms, bare Winsock to memory %.2f ms, ratio %.2f\n",
              oursMib * 1000, bareMib * 1000, oursMib / bareMib);

  double readAlone = 1e9, hashed = 1e9;
  for (int round = 0; round < 2; ++round) {
    readAlone = std::min(readAlone, ReadFileAlone(downloaded));
    start = Now();
    Sha256OfFile(downloaded);
    hashed = std::min(hashed, Now() - start);
  }
  std::printf("Sha256OfFile 64 MiB: %.3f s, reading the file alone %.3f s, ratio %.2f\n", hashed,
              readAlone, hashed / readAlone);
  DeleteFolder(folder);
  return 0;
}
