/*
 * Checks that appendHex adds two digits per byte behind what the string already holds, and that
 * hexDigitValue undoes hexDigit in both cases.
 */
#include "text/hex.h"

#include <gtest/gtest.h>

namespace tolva::text {
namespace {

TEST(Hex, DigitsAndBytes) {
  std::string out = "x";
  // Without the explicit length, the leading NUL would end the text at once.
  appendHex(out, std::string_view("\x00\x0a\xff\x7f", 4));
  EXPECT_EQ(out, "x000aff7f");
  std::string upper;
  appendHex(upper, "\xab\xcd", HexCase::upper);
  EXPECT_EQ(upper, "ABCD");
  for (unsigned v = 0; v < 16; ++v) {
    EXPECT_EQ(hexDigitValue(hexDigit(v, HexCase::lower)), static_cast<int>(v));
    EXPECT_EQ(hexDigitValue(hexDigit(v, HexCase::upper)), static_cast<int>(v));
  }
  EXPECT_EQ(hexDigitValue('g'), -1);
  EXPECT_EQ(hexDigitValue('/'), -1);
}

}  // namespace
}  // namespace tolva::text
