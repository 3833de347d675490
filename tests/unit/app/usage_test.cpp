/*
 * Holds the help flag to two exact spellings and the usage text to fragments found by substring
 * search, so the wording around them is free to change. Both usage tests call usageText, one with
 * two file paths and one with empty ones.
 */
#include "app/usage.h"

#include <gtest/gtest.h>

namespace tolva::app {
namespace {

TEST(Usage, OnlyTheExactSpellingsAskForHelp) {
  for (const char* flag : {"--help", "-h"}) EXPECT_TRUE(isHelpFlag(flag)) << flag;
  // A file of that name is reached through a path; other spellings are paths too.
  for (const char* path : {"./--help", "--HELP", "-H", "--help=", "help", "", "-h "}) {
    EXPECT_FALSE(isHelpFlag(path)) << path;
  }
}

TEST(Usage, NamesTheSettingsFilesAndTheFlagsInBothLanguages) {
  const std::string text = usageText("/home/a/.config/tolva/theme", "/home/a/.config/tolva/recent.json");
  for (const char* part : {"tolva v0.4.0", "사용법 / Usage:", "tolva [파일 | FILE]", "--version", "--help",
                           "\n  /home/a/.config/tolva/theme\n", "\n  /home/a/.config/tolva/recent.json\n",
                           "./--help", "마크다운", "Markdown"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(text.find("not kept"), std::string::npos);
}

TEST(Usage, SaysSettingsAreNotKeptWithoutAConfigurationFolder) {
  const std::string text = usageText("", "");
  EXPECT_NE(text.find("not kept: no configuration folder"), std::string::npos);
  // A path stands on its own line after two spaces, so an empty path written the same way would
  // leave a line of just two spaces.
  EXPECT_EQ(text.find("\n  \n"), std::string::npos);
}

}  // namespace
}  // namespace tolva::app
