#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "markdown/ext/heading_ids.h"
#include "text/unicode.h"

namespace tolva::markdown::ext {
namespace {

TEST(GitHubIds, BaseIdentifiers) {
  const std::pair<std::string, std::string> cases[] = {
      {"Hello World", "hello-world"},
      {"Hello  World", "hello--world"},
      {"사용 방법", "사용-방법"},
      {"Fish & Chips!", "fish--chips"},
      {"**Bold** `code` [link](x.md)", "bold-code-linkxmd"},
      {"1.2.3", "123"},
      {"x\u00b2", "x\u00b2"},
      {"\u00bd cup", "\u00bd-cup"},
      {"cafe\u0301", "cafe"},  // combining acute accent is dropped, the base letter stays
      {"!!!", "heading"},
      {"", "heading"},
      {" lead and trail ", "-lead-and-trail-"},
      {"snake_case-and-kebab", "snake_case-and-kebab"},
      {"tab\there", "tabhere"},
      {"no\u00a0break", "nobreak"},
      {"\u0130stanbul", "istanbul"},  // simple lower-case mapping of dotted capital I
      {"\u0391\u0392\u0393 \u0416", "\u03b1\u03b2\u03b3-\u0436"},
      {"漢字 テスト", "漢字-テスト"},
      {"bad\xff"
       "byte",
       "badbyte"},
      {"emoji \xf0\x9f\x98\x80 end", "emoji--end"},
  };
  for (const auto& [heading, id] : cases) {
    EXPECT_EQ(gitHubBaseId(heading), id) << heading;
  }
}

TEST(GitHubIds, DuplicatesGetSuffixesOnTheBase) {
  const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> cases = {
      {{"Intro", "Intro", "Intro"}, {"intro", "intro-1", "intro-2"}},
      {{"a", "a", "a-1"}, {"a", "a-1", "a-1-1"}},
      {{"!!!", "???"}, {"heading", "heading-1"}},
      {{"a-1", "a", "a"}, {"a-1", "a", "a-2"}},
      // A text met again goes on from the suffixes its base has given out,
      // whichever text took them.
      {{"A b", "a b", "A b", "a-b-1"}, {"a-b", "a-b-1", "a-b-2", "a-b-1-1"}},
  };
  for (const auto& [headings, expected] : cases) {
    GitHubIds ids;
    std::vector<std::string> got;
    for (const auto& heading : headings) got.emplace_back(ids.generate(heading, "heading"));
    EXPECT_EQ(got, expected);
  }
}

TEST(GitHubIds, PutMarksAnIdentifierAsTaken) {
  GitHubIds ids;
  ids.put("intro");
  ids.put("intro-1");
  EXPECT_EQ(ids.generate("Intro", "heading"), "intro-2");
  // Also after the text was met before.
  ids.put("intro-3");
  EXPECT_EQ(ids.generate("Intro", "heading"), "intro-4");
}

TEST(GitHubIds, FreshGeneratorsRepeatTheSameIdentifiers) {
  for (int run = 0; run < 2; ++run) {
    GitHubIds ids;
    EXPECT_EQ(ids.generate("Same", "heading"), "same");
    EXPECT_EQ(ids.generate("Same", "heading"), "same-1");
  }
}

TEST(GitHubIds, ManyEqualHeadingsStayUnique) {
  GitHubIds ids;
  std::string last;
  for (int i = 0; i < 20000; ++i) last = ids.generate("x", "heading");
  EXPECT_EQ(last, "x-19999");
}

}  // namespace
}  // namespace tolva::markdown::ext

namespace tolva::markdown::ext {
namespace {

// ASCII takes a quick path; it must keep exactly what the Unicode tables
// keep, for every byte.
// What the Unicode tables make of an ASCII byte in an identifier.
std::string asciiIdByte(int byte) {
  const auto c = static_cast<char32_t>(byte);
  const char32_t lower = text::simpleLowercase(c);
  if (lower == U'-' || lower == U'_' || text::isUnicodeLetter(lower) || text::isUnicodeNumber(lower))
    return std::string(1, static_cast<char>(lower));
  return c == U' ' ? "-" : "";
}

TEST(GitHubIds, AsciiFollowsTheUnicodeTables) {
  for (int byte = 1; byte < 0x80; ++byte) {
    EXPECT_EQ(gitHubBaseId(std::string("a") + static_cast<char>(byte) + "b"), "a" + asciiIdByte(byte) + "b")
        << byte;
  }
}

// Each byte, and a non-ASCII letter, at every place of a longer heading.
TEST(GitHubIds, LongAsciiRunsFollowTheUnicodeTables) {
  const std::string words = "Getting Started_with-THE 2nd Tool";
  for (int byte = 1; byte <= 0x80; ++byte) {
    for (std::size_t at = 0; at <= words.size(); ++at) {
      const std::string inserted = byte == 0x80 ? "\u00c9" : std::string(1, static_cast<char>(byte));
      const std::string replacement = byte == 0x80 ? "\u00e9" : asciiIdByte(byte);
      std::string expected;
      for (std::size_t i = 0; i <= words.size(); ++i) {
        if (i == at) expected += replacement;
        if (i < words.size()) expected += asciiIdByte(static_cast<unsigned char>(words[i]));
      }
      if (expected.empty()) expected = "heading";
      const std::string heading = words.substr(0, at) + inserted + words.substr(at);
      ASSERT_EQ(gitHubBaseId(heading), expected) << byte << " at " << at;
    }
  }
}

}  // namespace
}  // namespace tolva::markdown::ext
