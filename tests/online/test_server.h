// An HTTP server inside the test process, on 127.0.0.1 and a port the system chooses.
//
// Tests of the online services talk to it through the real WinINet. Each path serves a route:
// real bytes (read from a file or given), or a behaviour: a status, a body cut off after N
// bytes, a stall until Release(), an endless body, a redirect, Range requests honoured or
// ignored, extra header lines (Content-Encoding, Set-Cookie). A path without a route answers
// 404. Every request is recorded (method, path, header lines, body) as soon as it has been
// read, before the answer. Each connection carries one request and is closed after its
// answer. The destructor closes every socket and joins every thread, so nothing hangs. Any
// thread may call the methods.
#pragma once

#include <winsock2.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace voru::testing_support {

struct Route {
  int status = 200;
  std::string body;
  std::vector<std::string> headers;  // extra lines, without CR LF
  bool sendLength = true;            // Content-Length; without it the close ends the body
  int64_t dropAfter = -1;            // close after this many body bytes (unranged requests)
  bool stall = false;                // answer nothing until Release() or the end
  bool endless = false;              // a body that never ends
  bool honourRange = false;          // "Range: bytes=N-" gets 206 with the rest
  std::string redirect;              // a 302 to this address
};

// Bytes that show any misplaced or repeated block (xorshift, the same for every size).
std::string PatternBytes(size_t size);

struct RecordedRequest {
  std::string method, path;
  std::vector<std::string> headerLines;  // as received, without CR LF
  std::string body;
  // The value of the first header of that name (compared without case); empty when absent.
  std::string Header(std::string_view name) const;
};

class TestServer {
 public:
  TestServer();
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  int port() const { return port_; }
  std::string Base() const;                      // "http://127.0.0.1:<port>"
  std::string Url(std::string_view path) const;  // Base() + path

  void Serve(const std::string& path, Route route);
  // Serves the files of a folder, as a static web server does: a request for a path under
  // `prefix` that has no route of its own gets the file at the rest of the path, decoded
  // ("%2F" is "/"), inside `folder` (Range requests honoured); a missing file, or a path that
  // would leave the folder, answers 404.
  void ServeFolder(const std::string& prefix, const std::string& folder);
  // Lets every stalled answer go on (and those stalled from now on until the next Serve).
  void Release();

  std::vector<RecordedRequest> Requests() const;
  std::vector<RecordedRequest> RequestsFor(std::string_view path) const;
  // The number of requests recorded for the path so far.
  size_t CountFor(std::string_view path) const;

 private:
  void AcceptLoop();
  void Handle(SOCKET client);
  bool Answer(SOCKET client, const RecordedRequest& request);
  bool FolderRoute(const std::string& path, Route* route) const;

  SOCKET listener_ = INVALID_SOCKET;
  int port_ = 0;
  std::thread acceptor_;
  mutable std::mutex mutex_;
  std::condition_variable released_;
  bool releasedAll_ = false;
  bool stopping_ = false;
  std::map<std::string, Route> routes_;
  std::vector<std::pair<std::string, std::string>> folders_;  // prefix, folder
  std::vector<RecordedRequest> requests_;
  std::vector<SOCKET> clients_;
  std::vector<std::thread> workers_;
};

}  // namespace voru::testing_support
