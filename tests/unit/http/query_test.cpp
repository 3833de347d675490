/*
 * Feeds raw query strings to the parser and compares the decoded pairs, their order and the
 * lookups by key. A malformed pair is dropped without affecting its neighbours.
 */
#include "http/query.h"

#include <gtest/gtest.h>

#include "text/percent_encoding.h"

namespace tolva::http {
namespace {

TEST(QueryValues, DecodesFormPairsAndDropsMalformedOnes) {
  struct Case {
    std::string raw;
    std::vector<std::pair<std::string, std::string>> pairs;
  };
  // Repeated keys stay in order, and a pair is split at its first equals sign, so k=a=b has the
  // value a=b. A semicolon does not separate pairs: a=1;b=2 is dropped whole.
  const Case cases[] = {
      {"", {}},
      {"a=1&b=2", {{"a", "1"}, {"b", "2"}}},
      {"p=%2F&p=second", {{"p", "/"}, {"p", "second"}}},
      {"a+b=c+d%20e", {{"a b", "c d e"}}},
      {"flag", {{"flag", ""}}},
      {"flag=", {{"flag", ""}}},
      {"=v", {{"", "v"}}},
      {"&&a=1&", {{"a", "1"}}},
      {"bad=%zz&ok=1", {{"ok", "1"}}},
      {"bad%2=x&ok=%41", {{"ok", "A"}}},
      {"trail=%&ok=2", {{"ok", "2"}}},
      {"a=1;b=2&c=3", {{"c", "3"}}},
      {"k=a=b", {{"k", "a=b"}}},
      {"p=%ED%95%9C%EA%B8%80.md", {{"p", "\xED\x95\x9C\xEA\xB8\x80.md"}}},
      {"nul=%00", {{"nul", std::string(1, '\0')}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QueryValues::parse(c.raw).pairs(), c.pairs) << c.raw;
  }
}

TEST(QueryValues, FirstValueAndMissingKeys) {
  const QueryValues values = QueryValues::parse("set=dark&set=light&empty=");
  EXPECT_EQ(values.first("set"), "dark");
  // first gives the same empty text for a missing key and an empty value; has tells them apart.
  EXPECT_EQ(values.first("missing"), "");
  EXPECT_TRUE(values.has("empty"));
  EXPECT_FALSE(values.has("missing"));
  EXPECT_FALSE(values.has("SET"));
}

// What the help page's links carry comes back whole.
TEST(QueryValues, RoundTripTheFormEncoding) {
  std::string all;
  // All 256 byte values take part, including NUL and the separators & and =.
  for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
  EXPECT_EQ(QueryValues::parse("p=" + text::percentEncoded(all, text::kQueryValue)).first("p"), all);
}

}  // namespace
}  // namespace tolva::http
