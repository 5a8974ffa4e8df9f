#include "runtime/gbk_path.h"

#include <gtest/gtest.h>

namespace voru {
namespace {

TEST(GbkPath, PiecesOfPaths) {
  EXPECT_EQ(FolderOfPath("C:\\Docs\\report.txt"), "C:\\Docs\\");
  EXPECT_EQ(FolderOfPath("report.txt"), "");
  EXPECT_EQ(FileNameOfPath("C:\\Docs\\report.txt"), "report.txt");
  EXPECT_EQ(ExtensionOfPath("C:\\a.b\\Report.LNK"), ".LNK");
  EXPECT_EQ(ExtensionOfPath("C:\\a.b\\run"), "");
  EXPECT_EQ(AsciiLower("A\xC9\x41.LNK"), "a\xC9\x41.lnk");
}

TEST(GbkPath, BackslashTrailBytesAreNotSeparators) {
  // "僜" is 0x83 0x5C in GBK: its second byte is a backslash.
  const std::string name = "\x83\x5C";
  EXPECT_EQ(FolderOfPath("C:\\" + name), "C:\\");
  EXPECT_EQ(FileNameOfPath("C:\\" + name), name);
  EXPECT_EQ(FolderOfPath(name + "\\x"), name + "\\");
}

}  // namespace
}  // namespace voru
