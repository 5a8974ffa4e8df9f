// The edit box's byte and row model: what one keystroke costs in a 1 KB and in a 100 KB
// multi-line text (lines of about 80 bytes; wrapping, and without wrapping as with both bars),
// and what setting a 100 KB text costs against one pass over its bytes counting CR LF.
//
// Under valgrind (when it is installed) every figure is an instruction count: the program runs
// itself under callgrind once per case, collecting only inside the case's function. Without
// valgrind the figures are the fastest of several timed runs. The insertion's byte copy (the
// string's own insert, which moves the bytes after the caret) is measured on its own line; the
// layout work per keystroke is the keystroke less that copy, and its ratio between the sizes
// should be about 1.
//   build/native/bin/text_layout_bench
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

#include "ui/text/text_layout.h"

namespace {

using voru::TextGeometry;
using voru::TextLayout;

constexpr int kKeystrokes = 200;

std::string Text(int bytes) {
  std::string text;
  for (int i = 0; text.size() < static_cast<std::size_t>(bytes); ++i) {
    std::string line = "line " + std::to_string(i) + " ";
    while (line.size() < 78) line += "abc\xD6\xD0 ";
    text += line.substr(0, 78) + "\r\n";
  }
  return text;
}

struct Box {
  TextLayout layout;
  std::string copy;  // the same bytes, for the byte copy alone
};

Box Prepare(int bytes, bool wrap) {
  Box box;
  box.layout.Configure(true, wrap, TextGeometry{5, 5, 400, 300, 16, 16});
  box.layout.SetText(Text(bytes));
  // The caret in the middle of the text, at the middle of the view.
  const int middle = box.layout.RowOf(box.layout.Length() / 2);
  box.layout.SetTopRow(middle - 5);
  box.layout.SetCaret(box.layout.FloorBoundary(box.layout.RowStartPosition(middle) + 10));
  box.copy = box.layout.Text();
  return box;
}

}  // namespace

// The measured functions, named for callgrind's --toggle-collect.
extern "C" __attribute__((noinline)) void BenchKeystrokes(Box& box) {
  for (int i = 0; i < kKeystrokes; ++i) box.layout.Insert("a");
}
extern "C" __attribute__((noinline)) void BenchByteCopies(Box& box) {
  const std::size_t at = static_cast<std::size_t>(box.layout.Caret() - 1);
  for (int i = 0; i < kKeystrokes; ++i) box.copy.insert(at + static_cast<std::size_t>(i), "a");
}
extern "C" __attribute__((noinline)) void BenchSetText(TextLayout& layout, const std::string& t) {
  layout.SetText(t);
}
extern "C" __attribute__((noinline)) int BenchCountCrLf(const std::string& t) {
  int n = 0;
  for (std::size_t i = 0; i + 1 < t.size(); ++i) n += t[i] == '\r' && t[i + 1] == '\n';
  return n;
}

namespace {

// Runs one case: its figure per unit (instructions under callgrind, else nanoseconds).
void RunCase(const std::string& name) {
  const bool wrap = name.find("nowrap") == std::string::npos;
  const int bytes = name.find("100k") != std::string::npos ? 100000 : 1000;
  if (name.rfind("key", 0) == 0) {
    Box box = Prepare(bytes, wrap);
    BenchKeystrokes(box);
  } else if (name.rfind("copy", 0) == 0) {
    Box box = Prepare(bytes, wrap);
    BenchByteCopies(box);
  } else if (name == "set100k") {
    TextLayout layout;
    layout.Configure(true, true, TextGeometry{5, 5, 400, 300, 16, 16});
    BenchSetText(layout, Text(100000));
  } else if (name == "count100k") {
    std::printf("%d\n", BenchCountCrLf(Text(100000)) > 0 ? 0 : 1);
  }
}

bool HaveValgrind() {
  return std::system("valgrind --version >/dev/null 2>&1") == 0;
}

const char* FunctionOf(const std::string& name) {
  if (name.rfind("key", 0) == 0) return "BenchKeystrokes";
  if (name.rfind("copy", 0) == 0) return "BenchByteCopies";
  if (name == "set100k") return "BenchSetText";
  return "BenchCountCrLf";
}

// Instructions inside the case's function, from a callgrind run of this program.
double Instructions(const char* self, const std::string& name) {
  const std::string out = "/tmp/text_layout_bench." + std::to_string(getpid()) + ".out";
  const std::string command = "valgrind --tool=callgrind --callgrind-out-file=" + out +
                              " --toggle-collect=" + FunctionOf(name) + " " + self + " --case " +
                              name + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return -1;
  std::ifstream in(out);
  std::string line;
  double total = -1;
  while (std::getline(in, line))
    if (line.rfind("totals:", 0) == 0 || line.rfind("summary:", 0) == 0)
      total = std::strtod(line.c_str() + line.find(':') + 1, nullptr);
  std::remove(out.c_str());
  return total;
}

double Nanoseconds(const std::string& name) {
  double best = 1e300;
  for (int run = 0; run < 5; ++run) {
    const auto start = std::chrono::steady_clock::now();
    RunCase(name);
    best = std::min(best, std::chrono::duration<double, std::nano>(
                              std::chrono::steady_clock::now() - start)
                              .count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--case") == 0) {
    RunCase(argv[2]);
    return 0;
  }
  const bool counted = HaveValgrind();
  const char* unit = counted ? "instructions" : "ns (timed; includes preparing the text)";
  auto figure = [&](const std::string& name) {
    return counted ? Instructions(argv[0], name) : Nanoseconds(name);
  };
  std::printf("text_layout_bench: %s\n", unit);
  for (const char* mode : {"wrap", "nowrap"}) {
    const std::string m = mode;
    const double key1 = figure("key1k" + m) / kKeystrokes;
    const double key100 = figure("key100k" + m) / kKeystrokes;
    const double copy1 = figure("copy1k" + m) / kKeystrokes;
    const double copy100 = figure("copy100k" + m) / kKeystrokes;
    const double layout1 = key1 - copy1, layout100 = key100 - copy100;
    std::printf("%s: layout work per keystroke  1 KB %.0f  100 KB %.0f  ratio %.2f\n", mode,
                layout1, layout100, layout1 > 0 ? layout100 / layout1 : 0.0);
    std::printf("%s: byte copy per keystroke    1 KB %.0f  100 KB %.0f\n", mode, copy1, copy100);
  }
  const double set = figure("set100k");
  const double count = figure("count100k");
  std::printf("setting a 100 KB text %.0f, one pass counting CR LF %.0f: ratio %.2f\n", set, count,
              count > 0 ? set / count : 0.0);
  return 0;
}
