/*
 * Covers the one-word theme file from parsing to disk. Parsing trims the text and accepts light,
 * dark or auto; other content reads as auto, and so does a file that is missing or cannot be read.
 * Saving reports failure by returning false and leaves what stood there in place. The path comes
 * from XDG_CONFIG_HOME, so the tests that touch the disk begin with a ConfigFolder.
 */
#include "settings/theme_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "config_folder.h"

namespace tolva::settings {
namespace {

using testing::ConfigFolder;

TEST(ParseTheme, TrimsUnicodeWhiteSpaceAndWantsExactWords) {
  // Some literals are split after a hex escape, because the d and a of "dark" are hex digits and
  // would be read as part of it. The last case passes a length to keep the zero byte inside the
  // string, which must spoil the match and not end the word early.
  const struct {
    std::string content;
    std::string expected;
  } cases[] = {
      {"dark", "dark"},
      {"dark\n", "dark"},
      {"  light  ", "light"},
      {"\r\n\tauto\r\n", "auto"},
      {"\xE3\x80\x80"
       "dark\xC2\xA0\xE2\x80\xA8",
       "dark"},  // ideographic space, NBSP, line separator
      {"Dark", "auto"},
      {"LIGHT", "auto"},
      {"dark mode", "auto"},
      {"darkness", "auto"},
      {"", "auto"},
      {"\n", "auto"},
      {"\xFF"
       "dark",
       "auto"},
      {std::string("d\0ark", 5), "auto"},
  };
  for (const auto& c : cases) EXPECT_EQ(parseTheme(c.content), c.expected) << c.content;
}

TEST(ThemeFile, LivesInTheProgramFolder) {
  ConfigFolder config;
  EXPECT_EQ(themeFile(), (config.root() / "tolva" / "theme").string());
}

TEST(ThemeFile, MissingOrUnreadableReadsAsAuto) {
  ConfigFolder config;
  EXPECT_EQ(loadTheme(), "auto");
  // Something does exist at the path now, so this is a failed read and not a missing file.
  std::filesystem::create_directories(config.file("theme"));  // a folder, not a file
  EXPECT_EQ(loadTheme(), "auto");
}

TEST(ThemeFile, ReadsTheStoredWord) {
  ConfigFolder config;
  config.write("theme", "dark\n");
  EXPECT_EQ(loadTheme(), "dark");
  config.write("theme", "Dark");
  EXPECT_EQ(loadTheme(), "auto");
}

TEST(ThemeFile, SaveCreatesTheFolderAndWritesTheWordAlone) {
  ConfigFolder config;
  // Makes sure that the save below has to create the folder itself.
  ASSERT_FALSE(std::filesystem::exists(config.programFolder()));
  EXPECT_TRUE(saveTheme("dark"));
  EXPECT_EQ(config.read("theme"), "dark");
  EXPECT_EQ(loadTheme(), "dark");
  EXPECT_TRUE(saveTheme("light"));
  EXPECT_EQ(config.read("theme"), "light");

  namespace fs = std::filesystem;
  const fs::perms folder = fs::status(config.programFolder()).permissions();
  const fs::perms file = fs::status(config.file("theme")).permissions();
  // The umask may clear further permission bits, so the checks name only what must hold and not an
  // exact mode: no writing by group or others, full access to the folder for the owner, and a file
  // its owner can read but not execute.
  EXPECT_EQ(folder & (fs::perms::group_write | fs::perms::others_write), fs::perms::none);
  EXPECT_EQ(folder & fs::perms::owner_all, fs::perms::owner_all);
  EXPECT_EQ(file & (fs::perms::group_write | fs::perms::others_write | fs::perms::owner_exec),
            fs::perms::none);
  EXPECT_NE(file & fs::perms::owner_read, fs::perms::none);
  // The replacement leaves no temporary file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(config.programFolder()), fs::directory_iterator()), 1);
}

TEST(ThemeFile, SaveRefusesOtherWords) {
  ConfigFolder config;
  EXPECT_FALSE(saveTheme("Dark"));
  EXPECT_FALSE(saveTheme(""));
  // A refused word is turned away before the disk is touched, so not even the program's folder
  // appears.
  EXPECT_FALSE(std::filesystem::exists(config.programFolder()));
}

TEST(ThemeFile, FailedSaveLeavesWhatWasThere) {
  ConfigFolder config;
  // A folder where the file should be: the rename over it fails.
  std::filesystem::create_directories(config.file("theme") / "inside");
  EXPECT_FALSE(saveTheme("dark"));
  EXPECT_TRUE(std::filesystem::is_directory(config.file("theme") / "inside"));
  // Only the theme folder may remain; a second entry would be a temporary file left by the failed
  // save.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(config.programFolder()),
                          std::filesystem::directory_iterator()),
            1);
}

// A pipe in place of the file neither blocks reading nor is replaced.
TEST(ThemeFile, AFifoIsNeitherWaitedForNorReplaced) {
  ConfigFolder config;
  std::filesystem::create_directories(config.programFolder());
  ASSERT_EQ(::mkfifo(config.file("theme").c_str(), 0644), 0);
  // The FIFO has no writer, so a load that waited for one would hang here and not merely fail.
  EXPECT_EQ(loadTheme(), "auto");
  // A rename over a FIFO would succeed, unlike one over a folder, so this refusal cannot come from
  // the rename failing.
  EXPECT_FALSE(saveTheme("dark"));
  EXPECT_TRUE(std::filesystem::is_fifo(config.file("theme")));
}

TEST(ThemeFile, WithoutConfigurationFolderNothingIsReadOrWritten) {
  ConfigFolder config;
  ::setenv("XDG_CONFIG_HOME", "relative/folder", 1);  // not absolute: no configuration folder
  EXPECT_EQ(themeFile(), "");
  EXPECT_EQ(loadTheme(), "auto");
  EXPECT_FALSE(saveTheme("dark"));
  // A save that took the value as a path would have created this folder under the current
  // directory.
  EXPECT_FALSE(std::filesystem::exists("relative"));
}

}  // namespace
}  // namespace tolva::settings
