#include "http/query.h"

#include <gtest/gtest.h>

namespace tolva::http {
namespace {

TEST(QueryValues, DecodesFormPairsAndDropsMalformedOnes) {
  struct Case {
    std::string raw;
    std::vector<std::pair<std::string, std::string>> pairs;
  };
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
  EXPECT_EQ(values.first("missing"), "");
  EXPECT_TRUE(values.has("empty"));
  EXPECT_FALSE(values.has("missing"));
  EXPECT_FALSE(values.has("SET"));
}

TEST(PercentDecode, Table) {
  struct Case {
    std::string text;
    bool plusAsSpace;
    std::optional<std::string> decoded;
  };
  const Case cases[] = {
      {"a%20b", false, "a b"},
      {"a+b", false, "a+b"},
      {"a+b", true, "a b"},
      {"%41%62", false, "Ab"},
      {"%4a%4A", false, "JJ"},
      {"%", false, std::nullopt},
      {"%4", false, std::nullopt},
      {"%G1", false, std::nullopt},
      {"x%", true, std::nullopt},
      {"%25", false, "%"},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(percentDecode(c.text, c.plusAsSpace), c.decoded) << c.text;
  }
}

TEST(QueryEscape, KeepsUnreservedAndEscapesTheRest) {
  EXPECT_EQ(queryEscape("AZaz09-._~"), "AZaz09-._~");
  EXPECT_EQ(queryEscape("a b"), "a+b");
  EXPECT_EQ(queryEscape("C:\\docs\\a b.md"), "C%3A%5Cdocs%5Ca+b.md");
  EXPECT_EQ(queryEscape("/&=?#+%"), "%2F%26%3D%3F%23%2B%25");
  EXPECT_EQ(queryEscape("\xED\x95\x9C"), "%ED%95%9C");
  EXPECT_EQ(queryEscape(std::string(1, '\0')), "%00");
}

TEST(QueryEscape, RoundTripsThroughParse) {
  std::string all;
  for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
  EXPECT_EQ(QueryValues::parse("p=" + queryEscape(all)).first("p"), all);
}

}  // namespace
}  // namespace tolva::http
