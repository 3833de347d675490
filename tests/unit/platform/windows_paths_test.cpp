// The Windows path flavour on edge cases that the Linux program never meets:
// volumes, drive-relative names, shares and mixed separators.
#include <gtest/gtest.h>

#include "platform/paths.h"

namespace tolva::platform {
namespace {

// A share counts up to the end of its second name: "\\srv\share" is 2 + 3 + 1 + 5 = 11, with
// either separator. A server without a share, an empty server name and the "\\.\" device prefix
// all give 0.
TEST(WindowsPaths, VolumeLength) {
  const struct {
    const char* path;
    std::size_t length;
  } cases[] = {
      {"C:\\x", 2},          {"c:", 2},         {"C:x.md", 2},
      {"1:\\x", 0},          {"\\x", 0},        {"\\\\srv\\share", 11},
      {"//srv/share/x", 11}, {"\\\\srv", 0},    {"\\\\srv\\", 0},
      {"\\\\.\\pipe\\x", 0}, {"\\\\\\x\\y", 0}, {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(windowsVolumeLength(c.path), c.length) << c.path;
}

// A ".." at a root is dropped, but without a root it has to stay: in "C:x\..\..\y.md" the first
// ".." cancels "x" and the second remains. For "//srv/share/a/../../.." the first cancels "a" and
// the others stop at the share's root, which keeps its separator.
TEST(WindowsPaths, CleaningKeepsTheVolume) {
  const struct {
    const char* input;
    const char* expected;
  } cases[] = {
      {"c:/Docs/./notes/../a.md", "c:\\Docs\\a.md"},  // the letter's case is kept
      {"C:\\Docs\\..\\..\\..\\a.md", "C:\\a.md"},     // never above the root
      {"C:x\\..\\..\\y.md", "C:..\\y.md"},            // drive-relative: ".." kept
      {"C:\\\\\\Docs\\\\\\a.md", "C:\\Docs\\a.md"},
      {"\\\\srv\\share", "\\\\srv\\share"},
      {"\\\\srv\\share\\", "\\\\srv\\share\\"},
      {"//srv/share/a/../../..", "\\\\srv\\share\\"},
      {"\\Docs\\..\\a.md", "\\a.md"},  // rooted without a drive
      {"D:\\문서\\..\\노트.md", "D:\\노트.md"},
  };
  for (const auto& c : cases) EXPECT_EQ(cleanPath(PathStyle::windows, c.input), c.expected) << c.input;
}

// "C:" has a volume but no root and "/x.md" a root but no volume, so neither is absolute. A bare
// share is, even without a separator after it.
TEST(WindowsPaths, AbsoluteNeedsAVolumeAndARoot) {
  EXPECT_TRUE(isAbsolutePath(PathStyle::windows, "C:/x.md"));
  EXPECT_TRUE(isAbsolutePath(PathStyle::windows, "//srv/share/x.md"));
  EXPECT_TRUE(isAbsolutePath(PathStyle::windows, "\\\\srv\\share"));
  EXPECT_FALSE(isAbsolutePath(PathStyle::windows, "C:"));
  EXPECT_FALSE(isAbsolutePath(PathStyle::windows, "/x.md"));
  EXPECT_FALSE(isAbsolutePath(PathStyle::windows, "..\\x.md"));
  EXPECT_FALSE(isAbsolutePath(PathStyle::windows, ""));
}

TEST(WindowsPaths, ParentsAndNamesAtRoots) {
  EXPECT_EQ(parentDir(PathStyle::windows, "C:/x.md"), "C:\\");
  // The parent is what precedes the last separator, so a trailing one only loses itself and "sub"
  // stays.
  EXPECT_EQ(parentDir(PathStyle::windows, "C:\\Docs\\sub\\"), "C:\\Docs\\sub");
  EXPECT_EQ(parentDir(PathStyle::windows, "\\\\srv\\share\\Docs\\a.md"), "\\\\srv\\share\\Docs");
  EXPECT_EQ(baseName(PathStyle::windows, "C:\\Docs\\a.md"), "a.md");
  EXPECT_EQ(baseName(PathStyle::windows, "C:/Docs/a.md"), "a.md");
  EXPECT_EQ(baseName(PathStyle::windows, "C:\\"), "\\");
}

// The second argument is always taken as relative: its leading separators collapse into one, and
// "D:" becomes an ordinary component instead of switching the drive.
TEST(WindowsPaths, JoiningNeverEscapesTheVolume) {
  EXPECT_EQ(joinPath(PathStyle::windows, "\\\\srv\\share\\", "..\\..\\x.md"), "\\\\srv\\share\\x.md");
  EXPECT_EQ(joinPath(PathStyle::windows, "C:\\Docs", "/sub//x.md"), "C:\\Docs\\sub\\x.md");
  EXPECT_EQ(joinPath(PathStyle::windows, "C:\\Docs", "D:\\x.md"), "C:\\Docs\\D:\\x.md");
  EXPECT_EQ(joinPath(PathStyle::windows, "C:\\", "\\\\srv\\share"), "C:\\srv\\share");
}

}  // namespace
}  // namespace tolva::platform
