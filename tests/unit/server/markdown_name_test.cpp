/*
 * Runs isMarkdown over a table of paths: what follows the last dot of the last component decides,
 * in any letter case, with both "/" and "\" ending a folder name.
 */
#include "server/markdown_name.h"

#include <gtest/gtest.h>

#include <string>

namespace tolva::server {
namespace {

// The literal with the Kelvin sign is split because a "D" straight after \xAA would be read as
// another hex digit.
TEST(IsMarkdown, DecidesByExtension) {
  const struct {
    std::string path;
    bool expected;
  } cases[] = {
      {"README.MD", true},
      {"a.Markdown", true},
      {"C:\\docs\\x.mdown", true},
      {"/home/u/y.mkd", true},
      {".md", true},
      {"notes.M\xE2\x84\xAA"
       "D",
       true},  // KELVIN SIGN lower-cases to "k"
      {"notes.md.txt", false},
      {"notes.md.", false},
      {"folder.md/name", false},
      {"folder.md\\name", false},
      {"notes", false},
      {"", false},
      {"notes.mdx", false},
      {"notes.m d", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isMarkdown(c.path), c.expected) << c.path;
}

}  // namespace
}  // namespace tolva::server
