// Big drops and damaged stores on the real panel: 1,000 real files dropped at once are all
// stored in their order while the window goes on handling messages; closing the panel in the
// middle of the drop keeps what is stored so far; a damaged header or list store shows nothing
// and is never written.
#include <gtest/gtest.h>

#include <memory>

#include "panel_fixture.h"
#include "runtime/ui_queue.h"

namespace voru::panel_test {
namespace {

constexpr int kFiles = 1000;

class PanelBigDrops : public PanelTest {
 protected:
  // The files are made once for the suite: "文件0001.txt" ... "文件1000.txt".
  static void SetUpTestSuite() {
    folder_ = new TestFolder;
    for (int i = 1; i <= kFiles; ++i) {
      char number[8];
      snprintf(number, sizeof number, "%04d", i);
      names_.push_back(std::string("文件") + number);
      paths_.push_back(*folder_ / (names_.back() + ".txt"));
      ASSERT_TRUE(WriteWholeFile(paths_.back(), number));
    }
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
    names_.clear();
    paths_.clear();
  }
  void SetUp() override {
    PanelTest::SetUp();
    WriteCategories({{"文件", 0, "big.dat"}});
  }

  // Runs `work` from a timer of this thread while the drop runs (the drop lets messages run
  // between files), until it returns false. A timer, not work that posts itself again: the
  // drop handles whatever is waiting before it goes on, and a queue that never runs empty
  // would hold it for ever.
  class WhileDropping {
   public:
    explicit WhileDropping(std::function<bool()> work) {
      work_ = std::move(work);
      timer_ = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, [](HWND, UINT, UINT_PTR id, DWORD) {
        if (work_ && !work_()) {
          KillTimer(nullptr, id);
          work_ = nullptr;
        }
      });
    }
    ~WhileDropping() {
      KillTimer(nullptr, timer_);
      work_ = nullptr;
    }

   private:
    static inline std::function<bool()> work_;
    UINT_PTR timer_ = 0;
  };

  static inline TestFolder* folder_ = nullptr;
  static inline std::vector<std::string> names_;
  static inline std::vector<std::string> paths_;
};

TEST_F(PanelBigDrops, AThousandFilesAreStoredInOrderWhileMessagesRun) {
  OpenPanel(1);
  std::vector<int> shownWhenHandled;  // the grid's count at each tick of the timer
  {
    const WhileDropping ticks([&] {
      shownWhenHandled.push_back(ItemGrid().Count());
      return true;
    });
    DropFiles(paths_);
  }
  EXPECT_EQ(StoredNames(1), names_);
  EXPECT_EQ(GridNames(), names_);
  ASSERT_FALSE(shownWhenHandled.empty());
  EXPECT_GE(std::count_if(shownWhenHandled.begin(), shownWhenHandled.end(),
                          [](int n) { return n > 0 && n < kFiles; }),
            2)
      << "the timer ran between the files";
  EXPECT_TRUE(std::is_sorted(shownWhenHandled.begin(), shownWhenHandled.end()));
}

TEST_F(PanelBigDrops, ClosingThePanelDuringTheDropKeepsWhatIsStored) {
  OpenPanel(1);
  int shownAtClose = 0;
  const WhileDropping ticks([&] {
    if (ItemGrid().Count() < 300) return true;
    shownAtClose = ItemGrid().Count();
    SendMessageW(MainForm().Hwnd(), WM_CLOSE, 0, 0);  // as the close button does
    return false;
  });
  DropFiles(paths_);
  ASSERT_FALSE(MainForm().IsLoaded());
  ASSERT_GE(shownAtClose, 300);
  const std::vector<std::string> stored = StoredNames(1);
  ASSERT_GE(stored.size(), static_cast<size_t>(shownAtClose));
  ASSERT_LT(stored.size(), static_cast<size_t>(kFiles)) << "the drop went on after the close";
  EXPECT_EQ(stored, std::vector<std::string>(names_.begin(), names_.begin() + stored.size()));
}

// A damaged store reads as no store: nothing shown, and its bytes stay as they were, through
// the opening, a drop and the closing of the panel.
TEST_F(PanelBigDrops, ADamagedStoreShowsNothingAndIsNeverWritten) {
  const struct Case {
    const char* what;
    const char* file;
    int strip;  // categories shown
  } cases[] = {{"the header", kHeaderStore, 0}, {"the list", "data\\big.dat", 1}};
  const std::string damaged(300, '\x5A');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WriteWholeFile(AnchorPath(c.file), damaged));
    config::SetSelectedCategory(1);
    LoadMainWindow();
    ASSERT_TRUE(PumpUntil([&] { return CategoryStrip().Count() == c.strip && !ItemsLoading(); },
                          "the strip to be filled"));
    PumpPending();
    EXPECT_EQ(CategoryStrip().Count(), c.strip);
    EXPECT_EQ(CurrentCategory, c.strip);  // the stored selection, when there is a strip
    EXPECT_EQ(ItemGrid().Count(), 0);
    DropFiles({paths_[0], paths_[1]});
    EXPECT_EQ(ItemGrid().Count(), 0);
    ClosePanel();
    EXPECT_EQ(FileBytes(AnchorPath(c.file)), damaged);
    DeleteFolder(AnchorPath("data"));
    ASSERT_TRUE(CreateFolder(AnchorPath("data")));
    WriteCategories({{"文件", 0, "big.dat"}});
  }
}

}  // namespace
}  // namespace voru::panel_test
