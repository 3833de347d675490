/*
 * Checks how a path is brought to one absolute spelling, how the Windows verbatim prefix is taken
 * off, and when two spellings count as one file. Most tests hand in the path style, the current
 * directory and the short-name lookup as plain values, so Windows rules can be checked on another
 * host; one test reads the real current directory instead. The tables stream the input paths into
 * the failure message, since the rows of a table share their assertion.
 */
#include "settings/recent_paths.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tolva::settings {
namespace {

using platform::PathStyle;

TEST(CleanRecentPath, WindowsFlavour) {
  // The current directory decides the relative rows. "..\\a.md" drops "me" and gives
  // C:\\Users\\a.md, and "C:a.md" continues from the directory because the drive matches. "D:a.md"
  // names a drive for which the context holds no directory, so it starts at the root, D:\\a.md.
  const PathContext context{PathStyle::windows, "C:\\Users\\me"};
  const struct {
    std::string path;
    // A ".." never climbs above the root, which for a network path is \\\\server\\share. Slashes
    // become backslashes, while the drive letter keeps its case.
    std::string expected;
  } cases[] = {
      {"", ""},
      {"C:\\docs\\a.md", "C:\\docs\\a.md"},
      {"C:/docs//sub/./../a.md", "C:\\docs\\a.md"},
      {"c:\\..\\a.md", "c:\\a.md"},
      {"notes\\a.md", "C:\\Users\\me\\notes\\a.md"},
      {"..\\a.md", "C:\\Users\\a.md"},
      {"\\top\\a.md", "C:\\top\\a.md"},
      {"C:a.md", "C:\\Users\\me\\a.md"},
      {"D:a.md", "D:\\a.md"},
      {"\\\\server\\share\\x\\..\\a.md", "\\\\server\\share\\a.md"},
      {"D:\\\xEB\xAC\xB8\xEC\x84\x9C\\a.md", "D:\\\xEB\xAC\xB8\xEC\x84\x9C\\a.md"},
  };
  for (const auto& c : cases) EXPECT_EQ(cleanRecentPath(context, c.path), c.expected) << c.path;
}

// The verbatim prefix goes only where the plain path names the same file.
TEST(WithoutVerbatimPrefix, OnlyWherePlainWin32ReadsThePathTheSame) {
  // "C:\\" is 3 units, the name 250 and "\\xy.md" 6, together 259: the longest path that leaves
  // room for the closing null within the 260 of MAX_PATH.
  const std::string longName(250, 'x');
  const struct {
    std::string path;
    // No value means the plain form would be read differently, or that the input had no such
    // prefix to take off. Plain Win32 strips trailing dots and spaces, resolves "." and "..",
    // turns "/" into a separator and takes NUL or COM1 for devices, even with an extension.
    std::optional<std::string> expected;
  } cases[] = {
      {"\\\\?\\C:\\docs\\a.md", "C:\\docs\\a.md"},
      {"\\\\?\\z:\\\xEB\xAC\xB8\xEC\x84\x9C\\deep.md", "z:\\\xEB\xAC\xB8\xEC\x84\x9C\\deep.md"},
      {"\\\\?\\UNC\\server\\share\\a.md", "\\\\server\\share\\a.md"},
      {"\\\\?\\unc\\server\\share\\a.md", "\\\\server\\share\\a.md"},
      {"\\\\?\\C:\\" + longName + "\\xy.md", "C:\\" + longName + "\\xy.md"},  // 259 units: fits
      {"\\\\?\\C:\\" + longName + "\\xyz.md", std::nullopt},                  // 260: does not
      {"\\\\?\\C:\\trailing.\\a.md", std::nullopt},
      {"\\\\?\\C:\\space \\a.md", std::nullopt},
      {"\\\\?\\C:\\docs\\..\\a.md", std::nullopt},
      {"\\\\?\\C:\\docs\\.\\a.md", std::nullopt},
      {"\\\\?\\C:\\docs\\\\a.md", std::nullopt},
      {"\\\\?\\C:\\docs/a.md", std::nullopt},
      {"\\\\?\\C:\\docs\\nul.md", std::nullopt},
      {"\\\\?\\C:\\docs\\COM1", std::nullopt},
      {"\\\\?\\C:", std::nullopt},
      {"\\\\?\\UNC\\server", std::nullopt},
      {"\\\\?\\Volume{1234}\\a.md", std::nullopt},
      {"\\\\.\\C:\\a.md", std::nullopt},
      {"C:\\docs\\a.md", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(withoutVerbatimPrefix(c.path), c.expected) << c.path;
}

// The three spellings of one file that Windows hands out (verbatim, short
// and long names) clean to one entry; letter case is kept as given.
TEST(CleanRecentPath, WindowsSpellingsOfOneFileBecomeOne) {
  PathContext context{PathStyle::windows, "C:\\Users\\me"};
  // Captured by reference below, so it has to outlive the calls made through the context.
  int lookups = 0;
  // Stands in for the file system and compares whole strings. A short path is therefore found only
  // if the prefix, the forward slashes and the "." steps are gone before the lookup.
  context.longName = [&lookups](const std::string& path) -> std::optional<std::string> {
    ++lookups;
    if (path == "Z:\\LONGFO~1\\DEEPDO~1.MD") return "Z:\\Long Folder\\Deep Document.md";
    if (path == "Z:\\longfo~1\\DEEPDO~1.MD") return "Z:\\Long Folder\\Deep Document.md";
    return std::nullopt;
  };
  const std::string plain = "Z:\\Long Folder\\Deep Document.md";
  EXPECT_EQ(cleanRecentPath(context, plain), plain);
  // Has to come before the calls with "~" below, which raise the count.
  EXPECT_EQ(lookups, 0) << "a path without \"~\" holds no short name: the file system is not asked";
  EXPECT_EQ(cleanRecentPath(context, "\\\\?\\" + plain), plain);
  EXPECT_EQ(cleanRecentPath(context, "Z:/LONGFO~1/./DEEPDO~1.MD"), plain);
  EXPECT_EQ(cleanRecentPath(context, "\\\\?\\Z:\\LONGFO~1\\DEEPDO~1.MD"), plain);
  // A name the file system does not know stays as it is.
  EXPECT_EQ(cleanRecentPath(context, "Z:\\GONE~1.MD"), "Z:\\GONE~1.MD");
  // This spelling has no "~", so cleaning leaves its letter case alone and the match rests on
  // samePath.
  EXPECT_TRUE(
      samePath(PathStyle::windows, cleanRecentPath(context, "z:\\long folder\\deep document.MD"), plain));
}

TEST(CleanRecentPath, PosixFlavour) {
  const PathContext context{PathStyle::posix, "/home/me"};
  EXPECT_EQ(cleanRecentPath(context, "/x//y/./z/../a.md"), "/x/y/a.md");
  EXPECT_EQ(cleanRecentPath(context, "docs/a.md"), "/home/me/docs/a.md");
  // On POSIX a backslash is an ordinary character, so "a\\b.md" is a single file name.
  EXPECT_EQ(cleanRecentPath(context, "a\\b.md"), "/home/me/a\\b.md");
  EXPECT_EQ(cleanRecentPath(context, ""), "");
}

TEST(CleanRecentPath, RelativeWithoutCurrentDirectoryIsEmpty) {
  // With no current directory a relative path cannot be placed, and the result is empty rather
  // than a guess. The absolute path in the next check needs no directory and comes through.
  EXPECT_EQ(cleanRecentPath(PathContext{PathStyle::windows, std::nullopt}, "a.md"), "");
  EXPECT_EQ(cleanRecentPath(PathContext{PathStyle::windows, std::nullopt}, "C:\\a.md"), "C:\\a.md");
  EXPECT_EQ(cleanRecentPath(PathContext{PathStyle::posix, std::nullopt}, "a.md"), "");
}

TEST(CleanRecentPath, NativeUsesTheCurrentDirectory) {
  const std::optional<std::string> current = platform::makeAbsolute(".");
  // Stops the test here, as the next line dereferences the value.
  ASSERT_TRUE(current);
  // "x/.." cancels out by text alone; no directory x is created for it.
  EXPECT_EQ(cleanRecentPath("x/../a.md"), platform::joinPath(platform::kNativePathStyle, *current, "a.md"));
}

// Windows compares names without regard to letter case, upper-casing each
// UTF-16 unit one to one; POSIX systems compare bytes.
TEST(SamePath, AsTheFileSystemComparesNames) {
  const struct {
    PathStyle style;
    std::string a;
    std::string b;
    // Paths are normalised before names are compared, so "sub\\.." makes no difference. The rows
    // with \\xFF and \\xFE guard against turning invalid bytes into one replacement character,
    // which would make two different names equal.
    bool expected;
  } cases[] = {
      {PathStyle::windows, "C:\\Users\\Me\\A.md", "c:/users/me/a.MD", true},
      {PathStyle::windows, "C:\\docs\\sub\\..\\a.md", "C:\\DOCS\\A.md", true},
      // Non-ASCII letters: A WITH DIAERESIS, SIGMA (capital, small, final), CYRILLIC.
      {PathStyle::windows, "D:\\\xC3\x84\\\xCE\xA3.md", "d:\\\xC3\xA4\\\xCF\x83.md", true},
      {PathStyle::windows, "D:\\\xCF\x82.md", "D:\\\xCE\xA3.md", true},
      {PathStyle::windows, "D:\\\xD0\x96.md", "D:\\\xD0\xB6.md", true},
      {PathStyle::windows, "\\\\Server\\Share\\a.md", "//SERVER/share/A.md", true},
      {PathStyle::windows, "C:\\a.md", "C:\\b.md", false},
      {PathStyle::windows, "C:\\a.md", "D:\\a.md", false},
      {PathStyle::windows, "C:\\a.md", "C:\\a.md\\x", false},
      {PathStyle::windows, "C:\\\xEA\xB0\x80.md", "C:\\\xEA\xB0\x81.md", false},
      {PathStyle::windows, "C:\\\xFF.md", "C:\\\xFE.md", false},  // bytes that are not UTF-8
      {PathStyle::windows, "C:\\\xFF.md", "C:\\\xFF.md", true},
      // KELVIN SIGN is upper case already: only case folding would make it k.
      {PathStyle::windows, "C:\\\xE2\x84\xAA.md", "C:\\k.md", false},
      {PathStyle::windows, "C:\\\xE2\x84\xAA.md", "C:\\K.md", false},
      // Dotless i upper-cases to I; sharp s has no one-to-one upper case.
      {PathStyle::windows, "C:\\\xC4\xB1.md", "C:\\i.md", true},
      {PathStyle::windows, "C:\\\xC3\x9F.md", "C:\\SS.md", false},
      {PathStyle::windows, "C:\\\xC3\x9F.md", "C:\\\xE1\xBA\x9E.md", false},
      {PathStyle::posix, "/Home/A.md", "/home/a.md", false},
      {PathStyle::posix, "/home/main.md", "/home/MAIN.md", false},
      {PathStyle::posix, "/home/./x/../main.md", "/home//main.md", true},
      {PathStyle::posix, "/home/a\\b.md", "/home/a/b.md", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(samePath(c.style, c.a, c.b), c.expected) << c.a << " vs " << c.b;
    // The same pair swapped, because the answer must not depend on the order of the arguments.
    EXPECT_EQ(samePath(c.style, c.b, c.a), c.expected) << c.b << " vs " << c.a;
  }
}

}  // namespace
}  // namespace tolva::settings
