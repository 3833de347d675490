#include "settings/recent_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "config_folder.h"
#include "settings/recent_state.h"

namespace tolva::settings {
namespace {

using testing::ConfigFolder;
using Files = std::vector<std::string>;
using platform::PathStyle;

std::string numbered(int n) {
  return "/docs/note" + std::to_string(n) + ".md";
}

// The viewer keeps Markdown files only, by the server's rule; these tests
// stand in for it with the extensions that rule accepts.
bool markdownName(std::string_view path) {
  // Without a dot or slash find_last_of gives npos, and the min turns that into an empty suffix
  // where substr would throw. Searching for slashes too keeps a dot in a folder name from
  // counting: "/a.md/b" yields "/b", which matches no extension.
  std::string lower(path.substr(std::min(path.size(), path.find_last_of("./\\"))));
  // The cast to unsigned char matters for UTF-8 names: tolower is undefined for a negative char.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower == ".md" || lower == ".mkd" || lower == ".mdown" || lower == ".markdown";
}

// The running system's list (in the temporary configuration folder).
RecentFilesPlace native() {
  return nativeRecentFilesPlace(markdownName);
}

// The list's file in the temporary folder, with Windows paths inside it.
RecentFilesPlace windowsPlace(const ConfigFolder& config) {
  return RecentFilesPlace{config.file("recent.json").string(), PathContext{PathStyle::windows, "C:\\work"},
                          markdownName};
}

TEST(RecentFiles, FileLivesInTheProgramFolder) {
  ConfigFolder config;
  EXPECT_EQ(recentFile(), config.file("recent.json").string());
}

TEST(RecentFiles, ElevenFilesLeaveTheTenNewest) {
  ConfigFolder config;
  // One name more than the list keeps: note1 falls off the end and note11 stands first.
  for (int n = 1; n <= 11; ++n) rememberRecentFile(native(), numbered(n));
  Files expected;
  for (int n = 11; n >= 2; --n) expected.push_back(numbered(n));
  EXPECT_EQ(loadRecentFiles(native()), expected);
}

TEST(RecentFiles, WritesTheFormatByteForByte) {
  ConfigFolder config;
  rememberRecentFile(native(), "/docs/a&b.md");
  rememberRecentFile(native(), "/docs/\xEB\xAC\xB8\xEC\x84\x9C <1>.md");
  EXPECT_EQ(config.read("recent.json"),
            "{\n"
            "  \"files\": [\n"
            "    \"/docs/\xEB\xAC\xB8\xEC\x84\x9C \\u003c1\\u003e.md\",\n"
            "    \"/docs/a\\u0026b.md\"\n"
            "  ]\n"
            "}");
}

TEST(RecentFiles, WindowsPathsAreWrittenWithDoubledBackslashes) {
  ConfigFolder config;
  // Cleaning turns the forward slashes into backslashes, and JSON then doubles each one; a doubled
  // backslash takes four in the C++ literal below.
  rememberRecentFile(windowsPlace(config), "D:/\xEB\xAC\xB8\xEC\x84\x9C/a.md");
  EXPECT_EQ(config.read("recent.json"),
            "{\n  \"files\": [\n    \"D:\\\\\xEB\xAC\xB8\xEC\x84\x9C\\\\a.md\"\n  ]\n}");
}

TEST(RecentFiles, ReopeningInOtherLetterCaseMovesItToTheHead) {
  ConfigFolder config;
  const RecentFilesPlace place = windowsPlace(config);
  rememberRecentFile(place, "C:\\Docs\\\xC3\x84rger.md");
  rememberRecentFile(place, "C:\\Docs\\b.md");
  // The same file as the first entry by Windows rules, so that entry goes and the newest spelling
  // is stored. Only the separators are changed; the small drive letter stays as given.
  rememberRecentFile(place, "c:/docs/\xC3\xA4RGER.MD");
  EXPECT_EQ(loadRecentFiles(place), (Files{"c:\\docs\\\xC3\xA4RGER.MD", "C:\\Docs\\b.md"}));
  // Already at the head: rewritten, still one entry.
  rememberRecentFile(place, "C:\\DOCS\\\xC3\x84RGER.md");
  EXPECT_EQ(loadRecentFiles(place), (Files{"C:\\DOCS\\\xC3\x84RGER.md", "C:\\Docs\\b.md"}));
}

TEST(RecentFiles, NonMarkdownOrEmptyPathsAreNotRecorded) {
  ConfigFolder config;
  rememberRecentFile(native(), "/docs/a.md");
  const std::optional<std::string> before = config.read("recent.json");
  rememberRecentFile(native(), "/docs/notes.txt");
  rememberRecentFile(native(), "/docs/a.md/");  // cleaned to a.md: recorded
  rememberRecentFile(native(), "");
  rememberRecentFile(native(), "/docs/x.md.txt");
  // The bytes can match although one call above does record: its cleaned path equals the only
  // entry, so the rewrite gives the same text. In x.md.txt only the last extension counts.
  EXPECT_EQ(config.read("recent.json"), before);
}

TEST(RecentFiles, HandEditedFileReadsBackCleaned) {
  ConfigFolder config;
  // The first spelling of a file wins, so c:/docs/a.MD and d:\D.MD are dropped as repeats. The
  // empty string and the null go as well, C:\x.txt fails the name filter, and dir\.. cancels out.
  // The key matches in any letter case, and the nested "files" under "extra" has no effect.
  config.write("recent.json", R"({
    "Files": ["C:\\Docs\\A.md", "c:/docs/a.MD", "", "notes\\b.md", "C:\\x.txt",
              "C:\\dir\\..\\c.markdown", "D:\\d.md", "d:\\D.MD", null],
    "extra": {"files": 1}
  })");
  EXPECT_EQ(loadRecentFiles(windowsPlace(config)),
            (Files{"C:\\Docs\\A.md", "C:\\work\\notes\\b.md", "C:\\c.markdown", "D:\\d.md"}));
}

TEST(RecentFiles, RelativeEntriesResolveAgainstTheCurrentDirectory) {
  ConfigFolder config;
  config.write("recent.json", R"({"files": ["sub/../x.md"]})");
  // The one-argument form resolves against the process's current directory as the load does, so
  // the expected value holds wherever the test is started.
  EXPECT_EQ(loadRecentFiles(native()), Files{cleanRecentPath("x.md")});
}

// A file that does not hold a list, a hand edit with a trailing comma above
// all, is never replaced: rewriting it would lose the entries the user can
// still mend. The list lives in memory meanwhile, as for an unreadable file.
TEST(RecentFiles, MalformedFileIsLeftAsItIsAndTheListKeptInMemory) {
  for (const std::string content : {"{\n  \"files\": [\n    \"/docs/kept.md\",\n  ]\n}", "not json",
                                    R"({"files": 3})", R"({"files": ["a.md", 1]})", "[]", ""}) {
    ConfigFolder config;
    config.write("recent.json", content);
    EXPECT_EQ(loadRecentFiles(native()), Files{}) << content;
    rememberRecentFile(native(), "/docs/new.md");
    rememberRecentFile(native(), "/docs/other.md");
    EXPECT_EQ(config.read("recent.json"), content);
    EXPECT_EQ(loadRecentFiles(native()), (Files{"/docs/other.md", "/docs/new.md"})) << content;
    EXPECT_TRUE(knownRecentFile(native(), "/docs/new.md")) << content;
  }
}

// A list kept with the user's dotfiles is a link into them: it stays a link,
// and the file it leads to (through a relative link and a second link) gets
// the update, replaced beside itself with no temporary file left over.
TEST(RecentFiles, ALinkedFileStaysALinkAndItsTargetIsUpdated) {
  ConfigFolder config;
  namespace fs = std::filesystem;
  const fs::path dotfiles = config.root() / "dotfiles";
  fs::create_directories(dotfiles);
  fs::create_directories(config.programFolder());
  const fs::path target = dotfiles / "recent.json";
  {
    RecentState state{{"/docs/old.md"}};
    std::ofstream(target, std::ios::binary) << encodeRecentState(state);
  }
  fs::create_symlink("recent.json", dotfiles / "second-link.json");
  fs::create_symlink("../dotfiles/second-link.json", config.file("recent.json"));
  rememberRecentFile(native(), "/docs/new.md");
  EXPECT_TRUE(fs::is_symlink(config.file("recent.json")));
  EXPECT_TRUE(fs::is_symlink(dotfiles / "second-link.json"));
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
  std::ifstream in(target, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, encodeRecentState(RecentState{{"/docs/new.md", "/docs/old.md"}}));
  EXPECT_EQ(std::distance(fs::directory_iterator(dotfiles), fs::directory_iterator()), 2);
}

// A link that leads round in a circle cannot be read or written through: it
// counts as unreadable, the links stay as they are and the list lives in memory.
TEST(RecentFiles, ALinkLoopIsNotWritten) {
  ConfigFolder config;
  namespace fs = std::filesystem;
  fs::create_directories(config.programFolder());
  fs::create_symlink("loop.json", config.file("recent.json"));
  fs::create_symlink("recent.json", config.file("loop.json"));
  rememberRecentFile(native(), "/docs/new.md");
  EXPECT_TRUE(fs::is_symlink(config.file("recent.json")));
  EXPECT_TRUE(fs::is_symlink(config.file("loop.json")));
  EXPECT_EQ(loadRecentFiles(native()), Files{"/docs/new.md"});
}

TEST(RecentFiles, FifteenEntriesShowWholeAndShrinkAtTheNextRemember) {
  ConfigFolder config;
  RecentState state;
  for (int n = 1; n <= 15; ++n) state.files.push_back(numbered(n));
  config.write("recent.json", encodeRecentState(state));
  EXPECT_EQ(loadRecentFiles(native()), state.files);
  rememberRecentFile(native(), numbered(3));
  Files expected{numbered(3), numbered(1), numbered(2)};
  for (int n = 4; n <= 10; ++n) expected.push_back(numbered(n));
  EXPECT_EQ(loadRecentFiles(native()), expected);
}

TEST(RecentFiles, KnownRecentFileIgnoresLetterCase) {
  ConfigFolder config;
  const RecentFilesPlace place = windowsPlace(config);
  rememberRecentFile(place, "C:\\Docs\\A.md");
  EXPECT_TRUE(knownRecentFile(place, "c:/docs/a.MD"));
  // The path asked for is cleaned before it is compared, so sub\.. cancels out and the recorded
  // file is found.
  EXPECT_TRUE(knownRecentFile(place, "C:\\Docs\\sub\\..\\A.md"));
  EXPECT_FALSE(knownRecentFile(place, "C:\\Docs\\A.txt"));
  EXPECT_FALSE(knownRecentFile(place, "C:\\Docs\\B.md"));
  EXPECT_FALSE(knownRecentFile(place, ""));
  // The folder of a recorded file is not itself an entry.
  EXPECT_FALSE(knownRecentFile(place, "C:\\Docs"));
}

// On a system that tells "main.md" from "MAIN.md", so does the list.
TEST(RecentFiles, PosixPathsKeepTheirLetterCase) {
  ConfigFolder config;
  const RecentFilesPlace place{config.file("recent.json").string(), PathContext{PathStyle::posix, "/"},
                               markdownName};
  rememberRecentFile(place, "/docs/main.md");
  rememberRecentFile(place, "/docs/MAIN.md");
  // Two names that differ only in letter case are two entries here, where Windows rules would have
  // merged them.
  EXPECT_EQ(loadRecentFiles(place), (Files{"/docs/MAIN.md", "/docs/main.md"}));
  EXPECT_FALSE(knownRecentFile(place, "/docs/Main.md"));
  EXPECT_TRUE(knownRecentFile(place, "/docs/./main.md"));
}

// A file that exists but cannot be read (here a FIFO and a folder, which no
// permission bits can open to root) is never replaced; the list lives in
// memory meanwhile.
TEST(RecentFiles, AnUnreadableFileIsLeftAloneAndTheListKeptInMemory) {
  for (const bool fifo : {true, false}) {
    ConfigFolder config;
    std::filesystem::create_directories(config.programFolder());
    const std::string file = config.file("recent.json").string();
    if (fifo) {
      ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    } else {
      std::filesystem::create_directory(file);
    }
    EXPECT_EQ(loadRecentFiles(native()), Files{});
    rememberRecentFile(native(), "/docs/a.md");
    rememberRecentFile(native(), "/docs/b.md");
    EXPECT_EQ(fifo ? std::filesystem::is_fifo(file) : std::filesystem::is_directory(file), true);
    // Beside it only the lock file that other viewers wait on.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(config.programFolder())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (Files{"recent.json", "recent.json.lock"}));
    EXPECT_EQ(loadRecentFiles(native()), (Files{"/docs/b.md", "/docs/a.md"}));
    EXPECT_TRUE(knownRecentFile(native(), "/docs/a.md"));
  }
}

// A long hand-made list (20,000 distinct entries and as many repeats in other
// letter case) reads back whole, its repeats dropped. How long it takes is
// measured by bench/recent_list.cpp.
TEST(RecentFiles, ALongListReadsBackWithoutItsRepeats) {
  ConfigFolder config;
  RecentState state;
  for (int n = 0; n < 20000; ++n) state.files.push_back("C:\\Docs\\Note " + std::to_string(n) + ".md");
  for (int n = 0; n < 20000; ++n) state.files.push_back("c:/docs/NOTE " + std::to_string(n) + ".MD");
  config.write("recent.json", encodeRecentState(state));
  const Files list = loadRecentFiles(windowsPlace(config));
  EXPECT_EQ(list.size(), 20000u);
  EXPECT_EQ(list.back(), "C:\\Docs\\Note 19999.md");
}

TEST(RecentFiles, MissingFileIsAnEmptyList) {
  ConfigFolder config;
  EXPECT_EQ(loadRecentFiles(native()), Files{});
  EXPECT_FALSE(knownRecentFile(native(), "/docs/a.md"));
}

TEST(RecentFiles, WithoutConfigurationFolderNothingIsReadOrWritten) {
  ConfigFolder config;
  ::setenv("XDG_CONFIG_HOME", "relative/folder", 1);
  // A relative XDG_CONFIG_HOME counts as no configuration folder, and the empty path is how that
  // shows.
  EXPECT_EQ(recentFile(), "");
  rememberRecentFile(native(), "/docs/a.md");
  // Nothing is kept in memory either, unlike the case of a file that exists but cannot be read.
  EXPECT_EQ(loadRecentFiles(native()), Files{});
  EXPECT_FALSE(knownRecentFile(native(), "/docs/a.md"));
  EXPECT_FALSE(std::filesystem::exists("relative"));
}

TEST(RecentFiles, ConcurrentRemembersLoseNothingAndReadersSeeWholeFiles) {
  ConfigFolder config;
  const RecentFilesPlace place{config.file("recent.json").string(), PathContext{PathStyle::posix, "/"},
                               markdownName};
  constexpr int kRounds = 15;
  constexpr int kWriters = 10;  // one round fills the list exactly: a lost update shows
  std::atomic<bool> writing{true};
  std::atomic<int> malformed{0};
  std::atomic<int> reads{0};
  std::vector<std::thread> readers;
  for (int r = 0; r < 2; ++r) {
    readers.emplace_back([&] {
      while (writing.load()) {
        // Reads the raw bytes past the library's own loading. A reader may open the file at any
        // moment of a replacement, so a half-written text would fail to decode and be counted.
        if (const std::optional<std::string> text = config.read("recent.json")) {
          if (!decodeRecentState(*text)) ++malformed;
          ++reads;
        }
        // Once the file exists, every reader sees a list.
        const bool existed = std::filesystem::exists(place.file);
        if (existed && loadRecentFiles(place).empty()) ++malformed;
      }
    });
  }
  for (int round = 0; round < kRounds; ++round) {
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
      writers.emplace_back([&, w] {
        rememberRecentFile(place, "/r" + std::to_string(round) + "/f" + std::to_string(w) + ".md");
      });
    }
    for (std::thread& writer : writers) writer.join();
    // All writers of the round have joined. Their ten distinct names must have pushed out the
    // previous round's entries, in whatever order the threads ran, so only membership is checked
    // and not the order.
    const Files list = loadRecentFiles(place);
    ASSERT_EQ(list.size(), static_cast<std::size_t>(kWriters)) << "round " << round;
    for (int w = 0; w < kWriters; ++w) {
      const std::string expected = "/r" + std::to_string(round) + "/f" + std::to_string(w) + ".md";
      EXPECT_NE(std::find(list.begin(), list.end(), expected), list.end()) << expected;
    }
  }
  writing = false;
  // The readers use the counters and the place by reference, so they must end before the results
  // are read and those locals go away.
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(malformed.load(), 0);
  // Guards against an empty success: had no reader ever seen the file, the malformed count would
  // be zero as well.
  EXPECT_GT(reads.load(), 0);
}

}  // namespace
}  // namespace tolva::settings
