/*
 * Checks the lexical path functions by comparing input and output tables for the Windows and POSIX
 * manners and for URL paths. The style is an argument, so both manners are tested on any platform;
 * only makeAbsolute uses the native one. Fixed tables pin down single rules, and a seeded random
 * run then checks that cleaning a cleaned path changes nothing.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <random>

namespace tolva::platform {
namespace {

struct PathCase {
  const char* input;
  const char* expected;
};

TEST(CleanPath, WindowsManner) {
  // Roots are never climbed out of: "C:\..\a.md" stays on the drive, and a share keeps its server
  // and share names. "C:" without a slash is relative to the drive's current folder, hence "C:.".
  // When cleaning would leave a relative path starting with "c:", a ".\" is kept in front, so that
  // "a/../c:x" does not turn into a drive path.
  const PathCase cases[] = {
      {"C:\\docs\\a.md", "C:\\docs\\a.md"},
      {"C:/docs//sub/./../a.md", "C:\\docs\\a.md"},
      {"C:\\..\\a.md", "C:\\a.md"},
      {"C:\\", "C:\\"},
      {"C:", "C:."},
      {"\\\\server\\share\\x\\..\\y.md", "\\\\server\\share\\y.md"},
      {"//server/share/notes/a.md", "\\\\server\\share\\notes\\a.md"},
      {"\\\\server\\share\\..\\..", "\\\\server\\share\\"},
      {"..\\x.md", "..\\x.md"},
      {"a\\..\\..\\b", "..\\b"},
      {"", "."},
      {"docs\\", "docs"},
      {"./c:", ".\\c:"},
      {"a/../c:x", ".\\c:x"},
  };
  for (const PathCase& c : cases) EXPECT_EQ(cleanPath(PathStyle::windows, c.input), c.expected) << c.input;
}

TEST(CleanPath, PosixMannerKeepsBackslashes) {
  // On POSIX a backslash is an ordinary character in a name, so "a\..\b" is one element and its
  // dots are not resolved.
  const PathCase cases[] = {
      {"/home/u/docs/../a.md", "/home/u/a.md"},
      {"/../x", "/x"},
      {"//a//b/", "/a/b"},
      {"a\\..\\b", "a\\..\\b"},
      {"../x", "../x"},
      {"", "."},
  };
  for (const PathCase& c : cases) EXPECT_EQ(cleanPath(PathStyle::posix, c.input), c.expected) << c.input;
}

TEST(CleanUrlPath, DropsDotDotAtRootKeepsItWhenRelative) {
  // At the root ".." has nothing to remove and is dropped, while a relative path keeps it:
  // "/a/../../x.md" gives "/x.md", but "../x.md" stays. Backslashes do not separate here either.
  const PathCase cases[] = {
      {"/", "/"},
      {"", "."},
      {"/a/b/", "/a/b"},
      {"/../x.md", "/x.md"},
      {"/a/../../x.md", "/x.md"},
      {"../x.md", "../x.md"},
      {"//a///b", "/a/b"},
      {"/a/./b/.", "/a/b"},
      {"/..\\x.md", "/..\\x.md"},
  };
  for (const PathCase& c : cases) EXPECT_EQ(cleanUrlPath(c.input), c.expected) << c.input;
}

TEST(PathParts, ParentBaseJoinAbsolute) {
  EXPECT_EQ(parentDir(PathStyle::windows, "C:\\a.md"), "C:\\");
  EXPECT_EQ(parentDir(PathStyle::windows, "C:\\docs\\a.md"), "C:\\docs");
  // The parent of a file directly in a share is the share's root, which keeps its trailing
  // backslash just as "C:\" does.
  EXPECT_EQ(parentDir(PathStyle::windows, "\\\\srv\\share\\a.md"), "\\\\srv\\share\\");
  EXPECT_EQ(parentDir(PathStyle::posix, "/a.md"), "/");
  EXPECT_EQ(parentDir(PathStyle::posix, "/x/y/a.md"), "/x/y");
  EXPECT_EQ(baseName(PathStyle::windows, "D:\\문서\\노트 메모.md"), "노트 메모.md");
  EXPECT_EQ(baseName(PathStyle::posix, "/x/a\\b.md"), "a\\b.md");
  EXPECT_EQ(joinPath(PathStyle::windows, "C:\\", "\\x.md"), "C:\\x.md");
  // Joining also cleans the result: the first ".." removes "docs" and the second stops at the
  // drive's root.
  EXPECT_EQ(joinPath(PathStyle::windows, "C:\\docs", "..\\..\\x.md"), "C:\\x.md");
  EXPECT_EQ(joinPath(PathStyle::posix, "/docs", "sub/../x.md"), "/docs/x.md");
  EXPECT_TRUE(isAbsolutePath(PathStyle::windows, "C:\\x"));
  EXPECT_TRUE(isAbsolutePath(PathStyle::windows, "\\\\srv\\share\\x"));
  // "C:x" depends on the drive's current folder and "\x" on the current drive, so neither is
  // absolute on Windows.
  EXPECT_FALSE(isAbsolutePath(PathStyle::windows, "C:x"));
  EXPECT_FALSE(isAbsolutePath(PathStyle::windows, "\\x"));
  EXPECT_FALSE(isAbsolutePath(PathStyle::posix, "x/y"));
}

TEST(PathParts, MakeAbsoluteResolvesAgainstCurrentFolder) {
  // The file need not exist, since only the text of the path is resolved.
  const std::optional<std::string> absolute = makeAbsolute("sub/../x.md");
  ASSERT_TRUE(absolute.has_value());
  EXPECT_TRUE(isAbsolutePath(kNativePathStyle, *absolute));
  EXPECT_EQ(baseName(kNativePathStyle, *absolute), "x.md");
  EXPECT_EQ(absolute->find(".."), std::string::npos);
}

// A clean path cleans to itself (clean paths take a shorter road), and
// cleaning any path gives a clean one.
TEST(CleanPath, CleanPathsStayAsTheyAre) {
  const char* pieces[] = {"/", "\\", ".", "..", "a", "B", "c:", "C:", "x.md", "//", "\\\\", " ", "..."};
  // The fixed seed gives the same paths on every run, so a failure can be repeated.
  std::mt19937 random(2024);
  for (const PathStyle style : {PathStyle::windows, PathStyle::posix}) {
    for (int round = 0; round < 20000; ++round) {
      std::string path;
      // Zero to eight pieces are joined, so the empty path is covered too.
      const int count = static_cast<int>(random() % 9);
      for (int i = 0; i < count; ++i) path += pieces[random() % std::size(pieces)];
      const std::string once = cleanPath(style, path);
      EXPECT_EQ(cleanPath(style, once), once) << path;
    }
  }
  for (const char* clean : {"/", "/a", "/a/b.md", "/a\\b"})
    EXPECT_EQ(cleanPath(PathStyle::posix, clean), clean);
  for (const char* clean : {"C:\\", "C:\\a\\b", "\\\\srv\\share\\x", "\\x"}) {
    EXPECT_EQ(cleanPath(PathStyle::windows, clean), clean);
  }
}

}  // namespace
}  // namespace tolva::platform
