// StartDownload run to its end, blocking the calling thread: the download the online and web
// benchmarks measure. Header only; any thread (the completion runs on the download's worker and
// needs no UI thread).
#pragma once

#include <windows.h>

#include <string>

#include "online/download.h"
#include "runtime/handles.h"

namespace voru::bench {

// Downloads `url` to `path` and returns the result code once the download has ended.
inline int DownloadAndWait(const std::string& url, const std::string& path) {
  UniqueHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  int result = -1;
  DownloadRequest request;
  request.url = url;
  request.path = path;
  request.completion = [&](int r) {
    result = r;
    SetEvent(done.get());
  };
  StartDownload(std::move(request));
  WaitForSingleObject(done.get(), INFINITE);
  return result;
}

}  // namespace voru::bench
