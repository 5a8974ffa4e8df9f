// The skin changer's figures under Wine, each next to a baseline measured in the same run, as a
// ratio (the median of several runs each):
//
//   unzip / read       UnzipArchive of a catalogue of 300 JPEG thumbnails into a folder, against
//                      minizip reading the same entries into memory (the aim: at most 3)
//   fill / insert      the skin window's UI-thread part of showing those 300 thumbnails against
//                      its list's own InsertItem of the same bytes (the aim: at most 1.5)
//
// Run by hand (see the README): it opens a window, so it needs a display.
#include <windows.h>

#include <minizip/unzip.h>
// iowin32.h stands on ioapi.h, which the header above brings in.
#include <minizip/iowin32.h>

#include <cstdio>
#include <string>
#include <vector>

#include "archive_fixtures.h"
#include "bench_support.h"
#include "online/skin_window.h"
#include "online/unzip_archive.h"
#include "runtime/files.h"
#include "runtime/ini.h"
#include "runtime/text.h"
#include "runtime/ui_queue.h"
#include "ui/controls/controls_startup.h"
#include "wall_clock.h"

namespace {

using namespace voru;
using bench::Now;

constexpr int kThumbnails = 300;
constexpr int kRuns = 7;

// minizip alone: every entry read into memory; the bytes read.
std::size_t ReadAllEntries(const std::string& zip) {
  zlib_filefunc64_def functions;
  fill_win32_filefunc64W(&functions);
  const std::wstring wide = Widen(zip);
  unzFile file = unzOpen2_64(wide.c_str(), &functions);
  if (!file) return 0;
  std::size_t total = 0;
  std::vector<char> block(8192);
  for (int step = unzGoToFirstFile(file); step == UNZ_OK; step = unzGoToNextFile(file)) {
    unz_file_info64 info{};
    char name[256];
    unzGetCurrentFileInfo64(file, &info, name, sizeof name, nullptr, 0, nullptr, 0);
    if (unzOpenCurrentFile(file) != UNZ_OK) break;
    std::vector<char> bytes;
    bytes.reserve(info.uncompressed_size);
    for (int read; (read = unzReadCurrentFile(file, block.data(), 8192)) > 0;)
      bytes.insert(bytes.end(), block.data(), block.data() + read);
    total += bytes.size();
    unzCloseCurrentFile(file);
  }
  unzClose(file);
  return total;
}

}  // namespace

int main() {
  ComScope com;
  if (!InitUiQueue() || !UiControlsStartup()) return 1;
  const std::string folder = AnchorPath("temp\\skin_bench");
  DeleteFolder(folder);
  CreateFolder(folder);
  std::vector<testing_support::ZipEntry> entries;
  std::vector<SkinThumbnail> thumbnails;
  for (int n = 1; n <= kThumbnails; ++n) {
    const std::string jpeg = testing_support::MakeJpeg(118, 70, n);
    entries.push_back({std::to_string(n) + ".jpg", jpeg});
    thumbnails.push_back({n, {jpeg.begin(), jpeg.end()}});
  }
  const std::string zip = folder + "\\thumbnail.zip";
  if (!testing_support::WriteZip(zip, entries)) return 1;

  std::vector<double> read, unzip;
  for (int run = 0; run < kRuns; ++run) {
    double start = Now();
    if (ReadAllEntries(zip) == 0) return 1;
    read.push_back(Now() - start);
    DeleteFolder(folder + "\\out");
    start = Now();
    if (UnzipArchive(zip, folder + "\\out") != kUnzipDone) return 1;
    unzip.push_back(Now() - start);
  }
  const double r = bench::Median(read), u = bench::Median(unzip);
  std::printf("unzip / read    %8.2f ms / %8.2f ms = %.2f  (300 thumbnails; aim <= 3)\n", u * 1e3,
              r * 1e3, u / r);

  // The window without a server: its own catalogue ends with the error picture at once.
  IniWrite("data\\config.ini", "Online", "StorageServer", "");
  SkinWindow& window = TheSkinWindow();
  std::vector<double> fill, insert;
  for (int run = 0; run < kRuns; ++run) {
    if (!window.Open(false)) return 1;
    while (!window.CatalogueShown()) {
      MSG msg;
      if (GetMessageW(&msg, nullptr, 0, 0) <= 0) return 1;
      DispatchMessageW(&msg);
    }
    window.list().Clear();
    double start = Now();
    window.FillThumbnails(thumbnails);
    fill.push_back(Now() - start);
    window.list().Clear();
    start = Now();
    for (const SkinThumbnail& t : thumbnails) window.list().InsertItem(std::nullopt, "", t.picture);
    insert.push_back(Now() - start);
    window.Close();
  }
  const double f = bench::Median(fill), i = bench::Median(insert);
  std::printf("fill / insert   %8.2f ms / %8.2f ms = %.2f  (300 thumbnails; aim <= 1.5)\n", f * 1e3,
              i * 1e3, f / i);
  DeleteFolder(folder);
  return 0;
}
