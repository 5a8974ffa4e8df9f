// Decoding the program's PNGs through LoadImageFromBytes (our reader in front of GDI+) against
// GDI+'s decoder alone on the same bytes, in the same run, as ratios:
//
//   icons          200 distinct 48 x 48 item icons written by GDI+'s encoder, each decoded and
//                  its first pixel read (so a decoder that waits for the first use has done its
//                  work), median of several rounds; the reader alone beside them
//   start pictures the toolkit's pictures decoded at start (LoadEmbeddedPictures), each in a
//                  fresh process right after GDI+ started and a first bitmap was made, as the
//                  program's start meets them: through the reader against GDI+'s decoder, with
//                  their strips split in both; and GDI+'s decoder once its codecs are loaded
//                  (in the program, the background JPEG loads them later anyway)
//
// Windows only; run by hand under Wine (see the README): cd build/win/bin && wine ./png_bench.exe
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"
#include "runtime/text.h"
#include "ui/draw/draw.h"
#include "ui/draw/png_reader.h"
#include "wall_clock.h"

namespace {

using namespace voru;
using bench::Now;
using namespace Gdiplus::DllExports;

constexpr int kIcons = 200;
constexpr int kRounds = 9;
constexpr int kStartRuns = 7;

bool StartGdiplus() {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  return Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
}

// In a child process: GDI+ started, then the start pictures decoded once through `how`
// ("reader": LoadEmbeddedPictures itself; "gdiplus": GDI+'s decoder on the same bytes). The
// exit code is the decoding's microseconds, 0 on failure.
int DecodeStartPictures(const char* how) {
  // The first GDI+ bitmap of a process costs about 10 ms under Wine, whoever makes it (the
  // program's canvases make one anyway): it is made before the clock starts.
  if (!StartGdiplus() || !NewBitmap(1, 1)) return 0;
  // "warm": GDI+'s decoder has decoded a picture before (its codecs are loaded, as they are
  // once the program's background JPEG is decoded), then the pictures go through GDI+.
  if (std::strcmp(how, "warm") == 0 &&
      !LoadImageThroughGdiplus(EmbeddedPictureBytes(Picture::kPictureFrame)))
    return 0;
  const double start = Now();
  if (std::strcmp(how, "reader") == 0) {
    if (!LoadEmbeddedPictures()) return 0;
  } else {
    static std::vector<UiImage> kept;
    static std::vector<StripTable> strips;
    for (int n = 1; n <= kDecodedPictures; ++n) {
      kept.push_back(LoadImageThroughGdiplus(EmbeddedPictureBytes(static_cast<Picture>(n))));
      if (!kept.back()) return 0;
      strips.push_back(SplitStrip(kept.back().get()));
    }
  }
  return static_cast<int>((Now() - start) * 1e6) + 1;
}

double ChildMicroseconds(const char* how) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring line = L"\"" + std::wstring(self) + L"\" --start-pictures " + Widen(how);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return -1;
  WaitForSingleObject(pi.hProcess, 60000);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return code > 0 && code != STILL_ACTIVE ? static_cast<double>(code - 1) : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--start-pictures") == 0)
    return DecodeStartPictures(argv[2]);

  std::vector<double> reader, gdiplus, warm;
  for (int run = 0; run < kStartRuns; ++run) {
    reader.push_back(ChildMicroseconds("reader"));
    gdiplus.push_back(ChildMicroseconds("gdiplus"));
    warm.push_back(ChildMicroseconds("warm"));
    if (reader.back() < 0 || gdiplus.back() < 0 || warm.back() < 0) {
      std::printf("a start-pictures process failed\n");
      return 1;
    }
  }

  if (!UiStartup()) return 1;
  const std::vector<std::vector<std::uint8_t>> icons = bench::MakeIcons(kIcons);
  for (const auto& icon : icons)
    if (!DecodeRgbaPng(icon)) {
      std::printf("an icon of GDI+'s encoder is no PNG the reader takes\n");
      return 1;
    }
  std::vector<double> ours, theirs, alone;
  for (int round = 0; round < kRounds; ++round) {
    double start = Now();
    for (const auto& icon : icons) {
      const UiImage image = LoadImageFromBytes(icon);
      if (!image || ImagePixel(image.get(), 0, 0) == 0) return 1;
    }
    ours.push_back((Now() - start) / kIcons);
    start = Now();
    for (const auto& icon : icons) {
      const UiImage image = LoadImageThroughGdiplus(icon);
      if (!image || ImagePixel(image.get(), 0, 0) == 0) return 1;
    }
    theirs.push_back((Now() - start) / kIcons);
    start = Now();
    for (const auto& icon : icons)
      if (!DecodeRgbaPng(icon)) return 1;
    alone.push_back((Now() - start) / kIcons);
  }
  const double o = bench::Median(ours), t = bench::Median(theirs), a = bench::Median(alone);
  std::printf("%d icons of 48 x 48, median of %d rounds\n", kIcons, kRounds);
  std::printf("  LoadImageFromBytes     %8.4f ms/icon\n", o * 1e3);
  std::printf("  GDI+'s decoder alone   %8.4f ms/icon   LoadImageFromBytes / GDI+ = %.3f\n",
              t * 1e3, o / t);
  std::printf("  the reader alone       %8.4f ms/icon   reader / GDI+ = %.3f\n", a * 1e3, a / t);
  const double r = bench::Median(reader), g = bench::Median(gdiplus);
  std::printf("start pictures (%d, with their strips), fresh process, median of %d runs\n",
              kDecodedPictures, kStartRuns);
  std::printf("  LoadEmbeddedPictures   %8.2f ms\n", r / 1e3);
  std::printf("  through GDI+'s decoder %8.2f ms   reader / GDI+ = %.3f\n", g / 1e3, r / g);
  const double w = bench::Median(warm);
  std::printf("  the same, codecs loaded %7.2f ms   reader / GDI+ = %.3f\n", w / 1e3, r / w);
  return 0;
}
