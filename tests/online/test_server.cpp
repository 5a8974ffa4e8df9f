#include "test_server.h"

#include <ws2tcpip.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

namespace voru::testing_support {
namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes above 127 become where char is signed.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

bool SendAll(SOCKET s, std::string_view bytes) {
  while (!bytes.empty()) {
    // send takes an int and may accept fewer bytes than offered, so pieces of at most 1 MiB are
    // sent and only the accepted part is removed. An error or an expired send time-out gives
    // false.
    const int chunk = static_cast<int>(std::min<size_t>(bytes.size(), 1 << 20));
    const int sent = send(s, bytes.data(), chunk, 0);
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
  return true;
}

const char* Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 206:
      return "Partial Content";
    case 302:
      return "Found";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

// "bytes=N-" (the blank after the colon is optional) gives N; -1 when absent or another form.
int64_t RangeStart(const RecordedRequest& request) {
  std::string range = Lower(request.Header("Range"));
  // "bytes=100-" has 10 characters, and the next line takes 3 of them from position 6: "100".
  // "bytes=0-99" does not end in a dash and gives -1, as does "bytes=-", which leaves no digits.
  if (range.rfind("bytes=", 0) != 0 || range.back() != '-') return -1;
  range = range.substr(6, range.size() - 7);
  if (range.empty() || range.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::stoll(range);
}

}  // namespace

std::string PatternBytes(size_t size) {
  std::string bytes(size, '\0');
  // A xorshift generator with a fixed start, so every call yields the same bytes and a shorter
  // pattern is a prefix of a longer one. The start must not be zero, since zero would stay zero.
  uint32_t x = 2463534242u;
  for (char& c : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x);
  }
  return bytes;
}

std::string RecordedRequest::Header(std::string_view name) const {
  // The colon is part of the comparison, so "Content" does not match "Content-Length". Case is
  // ignored, the first match wins, and a missing header looks the same as an empty one.
  const std::string wanted = Lower(name) + ":";
  for (const std::string& line : headerLines) {
    if (Lower(line.substr(0, wanted.size())) != wanted) continue;
    std::string value = line.substr(wanted.size());
    while (!value.empty() && value.front() == ' ') value.erase(0, 1);
    return value;
  }
  return {};
}

TestServer::TestServer() {
  WSADATA wsa;
  WSAStartup(MAKEWORD(2, 2), &wsa);
  listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port, which getsockname reads back below, so servers
  // running side by side don't collide.
  address.sin_port = 0;
  bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  listen(listener_, SOMAXCONN);
  int size = sizeof address;
  getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

TestServer::~TestServer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Shutting down ends blocked reads and writes, but the handles stay open: each worker closes
    // its own.
    for (SOCKET s : clients_) shutdown(s, SD_BOTH);
  }
  released_.notify_all();
  // Wake the acceptor with a connection of our own: it sees `stopping_` and returns. Closing
  // the listener under a blocked accept is not relied on, since the handle's number may be
  // reused by a socket another thread opens in between.
  SOCKET wake = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port_);
  const bool woken = connect(wake, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  if (!woken) closesocket(listener_);
  acceptor_.join();
  closesocket(wake);
  if (woken) closesocket(listener_);
  std::vector<std::thread> workers;
  {
    std::lock_guard lock(mutex_);
    // The threads are taken out under the lock and joined without it, because each worker needs
    // the mutex to finish Handle and would otherwise deadlock with this join.
    workers.swap(workers_);
  }
  for (std::thread& t : workers) t.join();
  WSACleanup();
}

std::string TestServer::Base() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

std::string TestServer::Url(std::string_view path) const {
  return Base() + std::string(path);
}

void TestServer::ServeFolder(const std::string& prefix, const std::string& folder) {
  std::lock_guard lock(mutex_);
  folders_.emplace_back(prefix, folder);
}

bool TestServer::FolderRoute(const std::string& path, Route* route) const {
  for (const auto& [prefix, folder] : folders_) {
    if (path.compare(0, prefix.size(), prefix) != 0) continue;
    std::string rest;
    const std::string encoded = path.substr(prefix.size());
    for (size_t i = 0; i < encoded.size(); ++i) {
      if (encoded[i] == '%' && i + 2 < encoded.size() &&
          std::isxdigit(static_cast<unsigned char>(encoded[i + 1])) &&
          std::isxdigit(static_cast<unsigned char>(encoded[i + 2]))) {
        rest += static_cast<char>(std::stoi(encoded.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        rest += encoded[i];
      }
    }
    // Inside the folder only: no parent step, no drive, no backslash of its own.
    if (rest.find("..") != std::string::npos || rest.find_first_of("\\:") != std::string::npos)
      return false;
    std::replace(rest.begin(), rest.end(), '/', '\\');
    std::ifstream file(folder + "\\" + rest, std::ios::binary);
    if (!file) return false;
    route->body.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    route->honourRange = true;
    return true;
  }
  return false;
}

void TestServer::Serve(const std::string& path, Route route) {
  std::lock_guard lock(mutex_);
  routes_[path] = std::move(route);
  // Arms stalling again after an earlier Release. A worker that is still waiting now goes on
  // waiting until the next Release.
  releasedAll_ = false;
}

void TestServer::Release() {
  {
    std::lock_guard lock(mutex_);
    releasedAll_ = true;
  }
  released_.notify_all();
}

std::vector<RecordedRequest> TestServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<RecordedRequest> TestServer::RequestsFor(std::string_view path) const {
  std::vector<RecordedRequest> matching;
  // Requests() returns a copy made under the lock, so its elements can be moved from without
  // touching the server's record.
  for (RecordedRequest& r : Requests())
    if (r.path == path) matching.push_back(std::move(r));
  return matching;
}

size_t TestServer::CountFor(std::string_view path) const {
  return RequestsFor(path).size();
}

void TestServer::AcceptLoop() {
  for (;;) {
    SOCKET client = accept(listener_, nullptr, nullptr);
    if (client == INVALID_SOCKET) return;
    // Held until the socket and its thread are both listed, so the destructor sees either both or
    // neither, and a quick worker can't remove its socket before it was added.
    std::lock_guard lock(mutex_);
    if (stopping_) {
      closesocket(client);
      return;
    }
    // A client that stops reading (WinINet keeps the connection of a cancelled request open
    // under Wine) must not hold a send, and with it the teardown, forever.
    const DWORD sendBoundMs = 15000;
    setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&sendBoundMs),
               sizeof sendBoundMs);
    clients_.push_back(client);
    workers_.emplace_back([this, client] { Handle(client); });
  }
}

void TestServer::Handle(SOCKET client) {
  std::string received;
  char buffer[65536];
  size_t headerEnd;
  while ((headerEnd = received.find("\r\n\r\n")) == std::string::npos) {
    const int n = recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    received.append(buffer, static_cast<size_t>(n));
  }
  bool answered = false;
  if (headerEnd != std::string::npos) {
    RecordedRequest request;
    size_t start = 0;
    bool first = true;
    while (start < headerEnd) {
      size_t end = received.find("\r\n", start);
      std::string line = received.substr(start, end - start);
      start = end + 2;
      if (first) {
        const size_t space = line.find(' ');
        request.method = line.substr(0, space);
        // For "GET /a HTTP/1.1" the blanks are at 3 and 6, so 2 characters from position 4 give
        // "/a". The path is kept undecoded.
        request.path = line.substr(space + 1, line.rfind(' ') - space - 1);
        first = false;
      } else {
        request.headerLines.push_back(line);
      }
    }
    // The read that completed the headers may already have brought part of the body; the loop
    // below fetches only the rest.
    request.body = received.substr(headerEnd + 4);
    const std::string length = request.Header("Content-Length");
    const size_t wanted = length.empty() ? 0 : std::stoul(length);
    while (request.body.size() < wanted) {
      const int n = recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      request.body.append(buffer, static_cast<size_t>(n));
    }
    {
      std::lock_guard lock(mutex_);
      // Recorded before the answer, so a test can count a request whose answer is still stalled.
      requests_.push_back(request);
    }
    answered = Answer(client, request);
  }
  std::lock_guard lock(mutex_);
  if (answered) shutdown(client, SD_SEND);
  // Closed and removed under one lock, so the destructor never shuts down a handle that was
  // already closed and perhaps reused.
  closesocket(client);
  clients_.erase(std::find(clients_.begin(), clients_.end(), client));
}

bool TestServer::Answer(SOCKET client, const RecordedRequest& request) {
  Route route;
  {
    std::unique_lock lock(mutex_);
    auto found = routes_.find(request.path);
    if (found == routes_.end() && FolderRoute(request.path, &route)) {
      // the folder's file
    } else if (found == routes_.end()) {
      route.status = 404;
      route.body = "no such route";
    } else {
      route = found->second;
    }
    if (route.stall) released_.wait(lock, [this] { return releasedAll_ || stopping_; });
    if (stopping_) return false;
  }
  std::string head;
  std::string_view body = route.body;
  int status = route.status;
  std::vector<std::string> lines = route.headers;
  const int64_t rangeStart = RangeStart(request);
  bool ranged = false;
  if (!route.redirect.empty()) {
    status = 302;
    body = {};
    lines.push_back("Location: " + route.redirect);
  } else if (route.honourRange && rangeStart >= 0 &&
             static_cast<size_t>(rangeStart) <= route.body.size()) {
    status = 206;
    ranged = true;
    body = body.substr(static_cast<size_t>(rangeStart));
    lines.push_back("Content-Range: bytes " + std::to_string(rangeStart) + "-" +
                    std::to_string(route.body.size() - 1) + "/" +
                    std::to_string(route.body.size()));
  }
  head = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\n";
  for (const std::string& line : lines) head += line + "\r\n";
  if (route.sendLength && !route.endless)
    head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  head += "Connection: close\r\n\r\n";
  if (!SendAll(client, head)) return false;
  if (route.endless) {
    const std::string block(65536, 'x');
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        if (stopping_) return false;
      }
      if (!SendAll(client, block)) return false;
    }
  }
  if (!ranged && route.dropAfter >= 0 && static_cast<size_t>(route.dropAfter) < body.size()) {
    SendAll(client, body.substr(0, static_cast<size_t>(route.dropAfter)));
    return true;
  }
  return SendAll(client, body);
}

}  // namespace voru::testing_support
