/*
 * Checks percent-encoding with different sets of bytes left as they are, and decoding, which
 * yields no value for a malformed escape. The last test joins the two.
 */
#include "text/percent_encoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tolva::text {
namespace {

TEST(PercentEncoding, QueryValuesKeepUnreservedAndWriteSpacesAsPlus) {
  EXPECT_EQ(percentEncoded("AZaz09-._~", kQueryValue), "AZaz09-._~");
  EXPECT_EQ(percentEncoded("a b", kQueryValue), "a+b");
  EXPECT_EQ(percentEncoded("C:\\docs\\a b.md", kQueryValue), "C%3A%5Cdocs%5Ca+b.md");
  EXPECT_EQ(percentEncoded("/&=?#+%", kQueryValue), "%2F%26%3D%3F%23%2B%25");
  EXPECT_EQ(percentEncoded("\xED\x95\x9C", kQueryValue), "%ED%95%9C");
  // Built by count, since a plain literal would end at the null and arrive empty.
  EXPECT_EQ(percentEncoded(std::string(1, '\0'), kQueryValue), "%00");
}

TEST(PercentEncoding, TheCallersSetAndTheHrefReferences) {
  constexpr PercentEncoding kPath{ByteSet::alphanumericAnd("/")};
  EXPECT_EQ(percentEncoded("/a b/c?d", kPath), "/a%20b/c%3Fd");
  // Space (0x20) and 0x7f lie just outside the range and are escaped. "%" lies inside, so "%41"
  // passes through untouched.
  constexpr PercentEncoding kVisible{ByteSet::range(0x21, 0x7e)};
  EXPECT_EQ(percentEncoded("/x y?%41\x7f\xC3\xA9", kVisible), "/x%20y?%41%7F%C3%A9");
  // With these flags "&" and "'" become HTML references instead of %26 and %27, and a space
  // becomes %20.
  constexpr PercentEncoding kHref{ByteSet::alphanumericAnd("%/"), false, true};
  EXPECT_EQ(percentEncoded("/a&b'c d%20", kHref), "/a&amp;b&#x27;c%20d%20");
  EXPECT_EQ(percentEncoded("", kHref), "");
}

TEST(PercentDecode, Table) {
  struct Case {
    std::string text;
    bool plusAsSpace;
    // Empty when "%" lacks two hex digits after it.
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

TEST(PercentDecode, UndoesTheEncodingOfEveryByte) {
  std::string all;
  for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
  // Needs plusAsSpace, because the space byte was written as "+"; a real "+" was written as %2B,
  // so the two stay apart.
  EXPECT_EQ(percentDecode(percentEncoded(all, kQueryValue), true), all);
}

}  // namespace
}  // namespace tolva::text
