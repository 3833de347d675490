/*
 * Checks how resolveRequestPath turns a request path into a file path in the document's folder, or
 * refuses it. The path "/" stands for the document itself, and other paths are taken below the
 * folder. The table tests go through expectResolves with exact results, while the last test feeds
 * in random paths and checks only that accepted results stay inside. The path style is an
 * argument, so both flavours are tested on one host.
 */
#include <gtest/gtest.h>

#include <random>

#include "server/server.h"

namespace tolva::server {
namespace {

using platform::PathStyle;

// A plain C string ends at its first NUL, so paths that contain one are tested by direct calls.
struct ResolveCase {
  const char* requestPath;
  const char* expected;  // nullptr: refused
};

void expectResolves(PathStyle style, const DocumentPaths& document,
                    std::initializer_list<ResolveCase> cases) {
  for (const ResolveCase& c : cases) {
    const std::optional<std::string> got = resolveRequestPath(style, document, c.requestPath);
    if (c.expected == nullptr) {
      EXPECT_FALSE(got.has_value()) << c.requestPath << " gave " << got.value_or("");
    } else {
      EXPECT_EQ(got.value_or("<refused>"), c.expected) << c.requestPath;
    }
  }
}

// With forward slashes a ".." after the leading "/" stops at that "/", so "/../x.md" stays in the
// folder. A backslash only counts as a separator once the path is joined to the folder, so
// "/..\x.md" climbs out and is refused. The check compares letter case: "/..\docs\x.md" ends up in
// "C:\docs", which is not "C:\Docs".
TEST(Resolve, WindowsFolder) {
  expectResolves(PathStyle::windows, {"C:\\Docs", "C:\\Docs\\read.me"},
                 {
                     {"/", "C:\\Docs\\read.me"},
                     {"", "C:\\Docs"},
                     {".", "C:\\Docs"},
                     {"/sub/", "C:\\Docs\\sub"},
                     {"/../x.md", "C:\\Docs\\x.md"},
                     {"/a/../../x.md", "C:\\Docs\\x.md"},
                     {"../x.md", nullptr},
                     {"..\\x.md", nullptr},
                     {"/..\\x.md", nullptr},
                     {"/sub\\..\\..\\x.md", nullptr},
                     {"/../docs/x.md", "C:\\Docs\\docs\\x.md"},
                     {"/..\\docs\\x.md", nullptr},  // comes back as "docs": another case, refused
                     {"/C:/Windows/win.ini", "C:\\Docs\\C:\\Windows\\win.ini"},
                     {"/\\\\server\\share\\x", "C:\\Docs\\server\\share\\x"},
                 });
}

// Above a drive's or share's root there is nothing to climb to, so the "..\.." that is refused
// below C:\Docs is accepted here and stays on the share.
TEST(Resolve, WindowsDriveRootAndShare) {
  expectResolves(PathStyle::windows, {"D:\\", "D:\\a.md"},
                 {{"/x.md", "D:\\x.md"}, {"/../../x.md", "D:\\x.md"}});
  expectResolves(
      PathStyle::windows, {"\\\\srv\\share\\", "\\\\srv\\share\\a.md"},
      {{"/x.md", "\\\\srv\\share\\x.md"}, {"/..\\..\\other\\x.md", "\\\\srv\\share\\other\\x.md"}});
}

TEST(Resolve, NoDocumentRefusesEverything) {
  expectResolves(PathStyle::windows, {"", ""}, {{"/", nullptr}, {"/a.md", nullptr}, {"", nullptr}});
  expectResolves(PathStyle::posix, {"", ""}, {{"/", nullptr}, {"/a.md", nullptr}});
}

// Here "..\x" is a single odd file name and not a step upwards, so it is accepted, while "../x" is
// refused.
TEST(Resolve, PosixFolderTreatsBackslashAsAName) {
  expectResolves(PathStyle::posix, {"/home/u/docs", "/home/u/docs/a.md"},
                 {
                     {"/", "/home/u/docs/a.md"},
                     {"/b.md", "/home/u/docs/b.md"},
                     {"/../../etc/passwd", "/home/u/docs/etc/passwd"},
                     {"../x", nullptr},
                     {"..\\x", "/home/u/docs/..\\x"},
                     {"/sub/", "/home/u/docs/sub"},
                 });
}

TEST(Resolve, RefusesNulBytes) {
  const DocumentPaths document{"/home/u/docs", "/home/u/docs/a.md"};
  // The length of 5 takes in the NUL and the "x" behind it; without it the view would end after
  // "/..".
  EXPECT_FALSE(resolveRequestPath(PathStyle::posix, document, std::string_view("/..\0x", 5)));
  EXPECT_FALSE(
      resolveRequestPath(PathStyle::windows, {"C:\\Docs", "C:\\Docs\\a.md"}, std::string_view("/a\0.md", 6)));
}

// Reading "com1.md" on Windows opens the serial port: such names are refused
// below the folder in both flavours, as the folder's file handler refuses them.
TEST(Resolve, RefusesWindowsDeviceNamesInBothFlavours) {
  const std::initializer_list<ResolveCase> refused = {
      {"/com1.md", nullptr},  {"/aux.md", nullptr},         {"/sub/nul.md", nullptr},  {"/CON", nullptr},
      {"/nul/x.md", nullptr}, {"/lpt1 .markdown", nullptr}, {"/sub\\aux.md", nullptr},
  };
  expectResolves(PathStyle::windows, {"C:\\Docs", "C:\\Docs\\com1.md"}, refused);
  expectResolves(PathStyle::posix, {"/srv/docs", "/srv/docs/com1.md"}, refused);
  // The document itself is named by "/" whatever its name; other names pass.
  expectResolves(PathStyle::windows, {"C:\\Docs", "C:\\Docs\\com1.md"},
                 {{"/", "C:\\Docs\\com1.md"}, {"/com10.md", "C:\\Docs\\com10.md"}});
  expectResolves(PathStyle::posix, {"/srv/docs", "/srv/docs/com1.md"},
                 {{"/", "/srv/docs/com1.md"}, {"/auxiliary.md", "/srv/docs/auxiliary.md"}});
}

// Whatever the request path, an accepted result lies inside the folder.
TEST(Resolve, HostilePathsNeverLeaveTheFolder) {
  const char* pieces[] = {"..", ".",      "/",    "\\", "a",  "docs", "Docs",
                          "C:", "%2e%2e", "\\\\", "//", "\0", "x.md"};
  // The fixed seed gives the same paths in every run, so a failure can be repeated.
  std::mt19937 random(12345);
  for (const PathStyle style : {PathStyle::windows, PathStyle::posix}) {
    const DocumentPaths document = style == PathStyle::windows ? DocumentPaths{"C:\\Docs", "C:\\Docs\\a.md"}
                                                               : DocumentPaths{"/srv/docs", "/srv/docs/a.md"};
    // The separator belongs to the prefix; without it a sibling such as "C:\Docs2" would count as
    // inside "C:\Docs".
    const std::string prefix = document.baseDir + (style == PathStyle::windows ? "\\" : "/");
    for (int round = 0; round < 20000; ++round) {
      std::string path;
      const int count = 1 + static_cast<int>(random() % 12);
      // Pieces are joined with nothing between them, so two "." in a row also make a "..".
      for (int i = 0; i < count; ++i) path += pieces[random() % std::size(pieces)];
      if (path == "/") continue;
      const std::optional<std::string> got = resolveRequestPath(style, document, path);
      if (!got) continue;
      EXPECT_TRUE(*got == document.baseDir || got->rfind(prefix, 0) == 0) << path << " -> " << *got;
      const char separator = style == PathStyle::windows ? '\\' : '/';
      // A result equal to the folder is one character shorter than the prefix; the minimum then
      // makes the loop end at once.
      std::size_t start = std::min(got->size(), prefix.size());
      while (start < got->size()) {
        // The last component has no separator after it, so find gives npos and the minimum turns
        // that into the end of the text.
        const std::size_t end = std::min(got->find(separator, start), got->size());
        // A ".." left in the result, as in "C:\Docs\..\x.md", would pass the prefix test and still
        // lead out of the folder when opened.
        EXPECT_NE(got->substr(start, end - start), "..") << path << " -> " << *got;
        start = end + 1;
      }
    }
  }
}

}  // namespace
}  // namespace tolva::server
