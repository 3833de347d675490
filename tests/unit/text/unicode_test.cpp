#include "text/unicode.h"

#include <gtest/gtest.h>

namespace tolva::text {
namespace {

struct CategoryCase {
  char32_t c;
  bool letter, number, punctuation, whitespace, mark;
  const char* what;
};

TEST(Unicode, GeneralCategories) {
  const CategoryCase cases[] = {
      {U'a', true, false, false, false, false, "ASCII letter"},
      {U'7', false, true, false, false, false, "ASCII digit"},
      {U'!', false, false, true, false, false, "ASCII punctuation"},
      {U'$', false, false, true, false, false, "ASCII symbol counts as punctuation"},
      {U' ', false, false, false, true, false, "space"},
      {U'\t', false, false, false, true, false, "tab"},
      {0xD55C, true, false, false, false, false, "Hangul syllable HAN"},
      {0xAC00, true, false, false, false, false, "first Hangul syllable (range entry)"},
      {0xD7A3, true, false, false, false, false, "last Hangul syllable (range entry)"},
      {0x4E2D, true, false, false, false, false, "Han ideograph"},
      {0x20000, true, false, false, false, false, "CJK extension B (range entry)"},
      {0x00B2, false, true, false, false, false, "superscript two"},
      {0x2167, false, true, false, false, false, "Roman numeral eight (Nl)"},
      {0x0301, false, false, false, false, true, "combining acute accent"},
      {0x00A0, false, false, false, true, false, "no-break space"},
      {0x3000, false, false, false, true, false, "ideographic space"},
      {0x3001, false, false, true, false, false, "ideographic comma"},
      {0x20AC, false, false, true, false, false, "euro sign (symbol)"},
      {0x00A9, false, false, true, false, false, "copyright sign (symbol)"},
      {0x03B1, true, false, false, false, false, "Greek alpha"},
      {0x0416, true, false, false, false, false, "Cyrillic Zhe"},
      {0x200B, false, false, false, false, false, "zero width space is Cf"},
      {0xE000, false, false, false, false, false, "private use"},
      {0x10FFFF, false, false, false, false, false, "last code point"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(isUnicodeLetter(c.c), c.letter);
    EXPECT_EQ(isUnicodeNumber(c.c), c.number);
    EXPECT_EQ(isUnicodePunctuation(c.c), c.punctuation);
    EXPECT_EQ(isUnicodeWhitespace(c.c), c.whitespace);
    EXPECT_EQ(isUnicodeMark(c.c), c.mark);
  }
}

TEST(Unicode, WhiteSpaceProperty) {
  for (char32_t c :
       {U' ', U'\t', U'\n', U'\v', char32_t{0x85}, char32_t{0xA0}, char32_t{0x2028}, char32_t{0x3000}}) {
    EXPECT_TRUE(isWhiteSpaceProperty(c)) << std::hex << static_cast<unsigned>(c);
  }
  for (char32_t c : {U'a', char32_t{0x200B}, char32_t{0xFEFF}}) {
    EXPECT_FALSE(isWhiteSpaceProperty(c)) << std::hex << static_cast<unsigned>(c);
  }
}

TEST(Unicode, SimpleLowercase) {
  const std::pair<char32_t, char32_t> cases[] = {
      {U'A', U'a'},       {U'z', U'z'},
      {U'1', U'1'},       {0x0130, 0x0069},  // capital I with dot above -> plain i (simple mapping)
      {0x0391, 0x03B1},                      // Greek Alpha
      {0x03A3, 0x03C3},                      // Greek Sigma -> medial sigma
      {0x0416, 0x0436},                      // Cyrillic Zhe
      {0x1E9E, 0x00DF},                      // capital sharp s
      {0x212A, 0x006B},                      // Kelvin sign
      {0xD55C, 0xD55C},                      // Hangul has no case
      {0x10400, 0x10428},                    // Deseret
  };
  for (auto [from, to] : cases) {
    EXPECT_EQ(simpleLowercase(from), to) << std::hex << static_cast<unsigned>(from);
  }
}

TEST(Unicode, SimpleUppercase) {
  const std::pair<char32_t, char32_t> cases[] = {
      {U'a', U'A'},     {U'Z', U'Z'}, {U'1', U'1'}, {0x0131, 0x0049},  // dotless i -> I
      {0x03C2, 0x03A3},                                                // final sigma -> Sigma
      {0x00DF, 0x00DF},                                                // sharp s has no one-to-one upper case
      {0x212A, 0x212A},                                                // Kelvin sign is upper case already
      {0x006B, 0x004B},                                                // k -> K, not the Kelvin sign
      {0xD55C, 0xD55C},                                                // Hangul has no case
  };
  for (auto [from, to] : cases) {
    EXPECT_EQ(simpleUppercase(from), to) << std::hex << static_cast<unsigned>(from);
  }
}

TEST(Unicode, SimpleCaseFold) {
  const std::pair<char32_t, char32_t> cases[] = {
      {U'Q', U'q'},     {0x1E9E, 0x00DF},  // capital sharp s folds to sharp s (status S)
      {0x212A, 0x006B},                    // Kelvin sign folds to k
      {0x03C2, 0x03C3},                    // final sigma folds to sigma
      {0x00B5, 0x03BC},                    // micro sign folds to mu
      {0x0130, 0x0130},                    // only a full (F) or Turkic (T) folding exists
      {0x00DF, 0x00DF},                    // sharp s folds to "ss" only in full folding
  };
  for (auto [from, to] : cases) {
    EXPECT_EQ(simpleCaseFold(from), to) << std::hex << static_cast<unsigned>(from);
  }
}

}  // namespace
}  // namespace tolva::text
