// The crash campaign: starts crash_writer on a data folder of its own, kills it at a random
// moment once it is at work (SIGKILL natively, TerminateProcess on Windows), and after each
// kill checks every file of the folder: that it opens (a torn file does not), that its content
// is one the writer confirmed last or had in flight (never a mixture, never anything else),
// and which temporary files are lying there. A temporary file that is still there after a
// later writer has written the folder is a left-over. After the last kill one writer runs to
// its end and the folder is checked once more; every temporary file then is a left-over.
//
//   crash_campaign [<kills>] [--window-ms <ms>] [--folder <path>]
// Prints kills, torn files, wrong contents and left-overs; exits 1 when any is not zero.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/files.h"
#include "crash_state.h"

#ifdef _WIN32
#include <windows.h>

#include "base/gbk.h"
#else
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#endif

namespace voru::crash {
namespace {

namespace fs = std::filesystem;

// Seconds on a steady clock, and pauses.
#ifdef _WIN32
double Now() {
  LARGE_INTEGER count, frequency;
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}
void PauseMicroseconds(int us) {
  Sleep(static_cast<DWORD>(std::max(1, us / 1000)));
}
#else
double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}
void PauseMicroseconds(int us) {
  ::usleep(static_cast<useconds_t>(us));
}
#endif

// One run of the writer, ended by a kill or by itself.
class WriterProcess {
 public:
  WriterProcess(const std::string& program, const std::vector<std::string>& arguments);
  WriterProcess(const WriterProcess&) = delete;
  WriterProcess& operator=(const WriterProcess&) = delete;
  ~WriterProcess();
  bool started() const;
  bool Ended();  // without waiting
  void Kill();   // and wait for the end
  // Waits for the end; its exit code, or -1 when it was killed.
  int Wait();

 private:
#ifdef _WIN32
  PROCESS_INFORMATION process_{};
  bool started_ = false;
  bool killed_ = false;
#else
  pid_t pid_ = -1;
  int status_ = 0;
  bool ended_ = false;
#endif
};

#ifdef _WIN32
std::wstring Quoted(const std::string& text) {
  std::wstring wide;
  base::GbkPathToWide(text, wide);
  return L"\"" + wide + L"\"";
}

WriterProcess::WriterProcess(const std::string& program,
                             const std::vector<std::string>& arguments) {
  std::wstring command = Quoted(program);
  for (const std::string& argument : arguments) command += L" " + Quoted(argument);
  std::wstring path;
  base::GbkPathToWide(program, path);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // A start the system refuses once (seen under Wine after thousands of starts) is tried
  // again a few times; each refusal is told.
  for (int attempt = 0; attempt < 5 && !started_; ++attempt) {
    if (attempt > 0) Sleep(200);
    started_ = CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              nullptr, &startup, &process_);
    if (!started_) {
      std::fprintf(stderr, "crash_campaign: the writer's start was refused (error %lu)\n",
                   GetLastError());
    }
  }
}

WriterProcess::~WriterProcess() {
  if (!started_) return;
  if (!Ended()) Kill();
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
}

bool WriterProcess::started() const {
  return started_;
}

bool WriterProcess::Ended() {
  return WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0;
}

void WriterProcess::Kill() {
  constexpr UINT kKilled = 0xDEAD;
  killed_ = TerminateProcess(process_.hProcess, kKilled) != 0;
  WaitForSingleObject(process_.hProcess, INFINITE);
}

int WriterProcess::Wait() {
  WaitForSingleObject(process_.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process_.hProcess, &code);
  return killed_ ? -1 : static_cast<int>(code);
}

std::string ProgramBeside(const char* name) {
  return base::ProgramFolder() + "\\" + name + ".exe";
}
#else
WriterProcess::WriterProcess(const std::string& program,
                             const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_ = ::fork();
  if (pid_ == 0) {
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
}

WriterProcess::~WriterProcess() {
  if (pid_ > 0 && !Ended()) Kill();
}

bool WriterProcess::started() const {
  return pid_ > 0;
}

bool WriterProcess::Ended() {
  if (!ended_ && ::waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
  return ended_;
}

void WriterProcess::Kill() {
  if (Ended()) return;
  ::kill(pid_, SIGKILL);
  Wait();
}

int WriterProcess::Wait() {
  if (!ended_) {
    while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
    }
    ended_ = true;
  }
  if (WIFSIGNALED(status_) && WTERMSIG(status_) == SIGKILL) return -1;
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
}

std::string ProgramBeside(const char* name) {
  return base::ProgramFolder() + "/" + name;
}
#endif

struct Figures {
  long kills = 0;
  long torn = 0;
  long wrong = 0;
  long leftovers = 0;
  long writerFailures = 0;
  long temporariesSeen = 0;
  size_t mostTemporaries = 0;
};

class Campaign {
 public:
  Campaign(std::string folder, int windowMs)
      : folder_(std::move(folder)),
        data_(Join(folder_, "data")),
        journal_(Join(folder_, "journal.txt")),
        writer_(ProgramBeside("crash_writer")),
        windowUs_(windowMs * 1000),
        random_(std::random_device{}()) {}

  bool Prepare() {
    std::error_code error;
    fs::remove_all(folder_, error);
    return base::CreateFolders(data_);
  }

  // One writer run; false when the campaign cannot go on (the writer failed, or a file is
  // torn or holds what was never confirmed: the folder stays as evidence).
  bool Round(long tag, bool kill) {
    WriteJournal();
    WriterProcess writer(writer_, {data_, journal_, std::to_string(tag), kill ? "0" : "20"});
    if (!writer.started()) return Failed("the writer did not start");
    if (kill) {
      if (!AwaitStart(tag, writer)) return Failed("the writer did not get to work");
      const int wait = static_cast<int>(random_() % static_cast<uint64_t>(windowUs_));
      PauseMicroseconds(wait);
      writer.Kill();
    }
    const int code = writer.Wait();
    if (kill && code == -1) ++figures_.kills;
    if (code != (kill ? -1 : 0)) {
      ++figures_.writerFailures;
      std::fprintf(stderr, "crash_campaign: the writer of round %ld ended with %d\n", tag, code);
      return false;
    }
    return Check(tag, !kill);
  }

  const Figures& figures() const { return figures_; }
  uint64_t DataBytes() const {
    uint64_t bytes = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(data_, error)) {
      bytes += entry.is_regular_file(error) ? entry.file_size(error) : 0;
    }
    return bytes;
  }

 private:
  bool Failed(const char* what) {
    ++figures_.writerFailures;
    std::fprintf(stderr, "crash_campaign: %s\n", what);
    return false;
  }

  // The journal starts afresh for every writer with what the folder was seen to hold.
  void WriteJournal() {
    std::string text;
    for (const auto& [name, digest] : onDisk_) text += "C " + name + " " + digest + "\n";
    base::ReplaceFileAtomically(journal_, text);
  }

  bool AwaitStart(long tag, WriterProcess& writer) {
    const double giveUp = Now() + 60;
    const std::string tagText = std::to_string(tag);
    while (Now() < giveUp) {
      if (ReadJournal(journal_).started.count(tagText)) return true;
      if (writer.Ended()) return false;
      PauseMicroseconds(500);
    }
    return false;
  }

  // `last`: after a writer that ran to its end, when every temporary file is a left-over.
  bool Check(long tag, bool last) {
    const Journal journal = ReadJournal(journal_);
    std::set<std::string> names;
    for (const auto& [name, states] : journal.files) names.insert(name);
    std::vector<std::string> temporaries;
    for (const std::string& name : FileNames(data_)) {
      if (base::IsTemporaryName(name)) {
        temporaries.push_back(name);
      } else {
        names.insert(name);
      }
    }
    bool whole = true;
    onDisk_.clear();
    for (const std::string& name : names) {
      const std::string path = Join(data_, name);
      bool opened = false;
      std::string digest;
      if (name == kHeaderFile) {
        std::vector<Category> categories;
        opened = ReadCategories(path, categories);
        digest = Digest(categories);
      } else if (name == kSettingsFile) {
        Settings settings;
        opened = ReadSettings(path, settings);
        digest = Digest(settings);
      } else if (IsListFileName(name)) {
        std::vector<Item> items;
        opened = ReadItems(path, items);
        digest = Digest(items);
      }
      if (!opened) {
        ++figures_.torn;
        whole = false;
        std::fprintf(stderr, "crash_campaign: round %ld: %s does not open\n", tag, name.c_str());
        continue;
      }
      std::set<std::string> allowed{EmptyDigest()};
      if (const auto it = journal.files.find(name); it != journal.files.end()) {
        if (!it->second.confirmed.empty()) allowed = {it->second.confirmed};
        allowed.insert(it->second.pending.begin(), it->second.pending.end());
      }
      if (!allowed.count(digest)) {
        ++figures_.wrong;
        whole = false;
        std::fprintf(stderr, "crash_campaign: round %ld: %s holds a content never confirmed\n", tag,
                     name.c_str());
      }
      // A file that is not there holds what an unknown name holds: nothing to carry on.
      if (digest != EmptyDigest() || fs::exists(path)) onDisk_[name] = digest;
    }
    // Temporary files: those the killed writer had in flight are expected; one seen after the
    // previous kill as well, when this writer has written since, is a left-over.
    figures_.temporariesSeen += static_cast<long>(temporaries.size());
    figures_.mostTemporaries = std::max(figures_.mostTemporaries, temporaries.size());
    for (const std::string& name : temporaries) {
      if (last || (previousTemporaries_.count(name) && journal.confirmations > 0)) {
        ++figures_.leftovers;
        std::fprintf(stderr, "crash_campaign: round %ld: %s was left behind\n", tag, name.c_str());
      }
    }
    previousTemporaries_ = std::set<std::string>(temporaries.begin(), temporaries.end());
    return whole;
  }

 private:
  const std::string folder_;
  const std::string data_;
  const std::string journal_;
  const std::string writer_;
  const int windowUs_;
  std::mt19937_64 random_;
  std::map<std::string, std::string> onDisk_;
  std::set<std::string> previousTemporaries_;
  Figures figures_;
};

}  // namespace
}  // namespace voru::crash

int main(int argc, char** argv) {
  long kills = 100;
#ifdef _WIN32
  int windowMs = 150;
#else
  int windowMs = 40;
#endif
  std::string folder = voru::base::AnchorPath("crash-campaign");
  for (int n = 1; n < argc; ++n) {
    const std::string argument = argv[n];
    if (argument == "--window-ms" && n + 1 < argc) {
      windowMs = std::max(1, std::atoi(argv[++n]));
    } else if (argument == "--folder" && n + 1 < argc) {
      folder = voru::base::AnchorPath(argv[++n]);
    } else {
      kills = std::atol(argv[n]);
    }
  }
  voru::crash::Campaign campaign(folder, windowMs);
  if (!campaign.Prepare()) {
    std::fprintf(stderr, "crash_campaign: cannot make %s\n", folder.c_str());
    return 1;
  }
  const double start = voru::crash::Now();
  bool going = true;
  for (long round = 1; going && round <= kills; ++round) {
    going = campaign.Round(round, true);
    if (round % 1000 == 0) {
      std::fprintf(stderr, "crash_campaign: %ld kills, %.1f s\n", round,
                   voru::crash::Now() - start);
    }
  }
  if (going) going = campaign.Round(kills + 1, false);
  const double seconds = voru::crash::Now() - start;
  const voru::crash::Figures& f = campaign.figures();
  std::printf(
      "kills %ld, torn files %ld, contents never confirmed %ld, leftovers %ld, writer failures "
      "%ld\n",
      f.kills, f.torn, f.wrong, f.leftovers, f.writerFailures);
  std::printf(
      "temporary files right after the kills: %ld in all, at most %zu at once; data folder at "
      "the end: %llu bytes\n",
      f.temporariesSeen, f.mostTemporaries, static_cast<unsigned long long>(campaign.DataBytes()));
  std::printf("%.1f s in all, %.1f ms per kill\n", seconds,
              f.kills ? 1000.0 * seconds / static_cast<double>(f.kills) : 0.0);
  const bool clean = going && f.torn == 0 && f.wrong == 0 && f.leftovers == 0 &&
                     f.writerFailures == 0 && f.kills == kills;
  return clean ? 0 : 1;
}
