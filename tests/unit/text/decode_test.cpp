/*
 * Feeds raw bytes to the text decoder and compares the UTF-8 that comes back. decodeText picks the
 * encoding in order: a UTF-16 mark decides first, then UTF-8 with or without its mark, and bytes
 * that are not valid UTF-8 are taken as EUC-KR. Malformed input gives replacement characters and
 * not a failure. A second table calls decodeEucKr directly, to pin down how it treats broken
 * pairs.
 */
#include "text/decode.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tolva::text {
namespace {

using namespace std::string_literals;

// U+FFFD in UTF-8. The expected texts hold one for each decoding error, so they also fix how many
// errors a broken sequence counts as.
const std::string kReplacement = "\xEF\xBF\xBD";

struct DecodeCase {
  // Used in failure messages only. Test names may not contain spaces, so the suite below builds
  // them from the case's index.
  const char* name;
  // Inputs with zero bytes need the s suffix on their literal, since a plain one would end at the
  // first zero. Literals are split before A and B because these are hex digits and would be read
  // into the escape in front of them.
  std::string input;
  std::string expected;
};

class DecodeTextTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTextTest, Decodes) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(decodeText(c.input), c.expected) << c.name;
  // Handed over, the bytes decode the same (UTF-8 keeps their storage).
  std::string owned = c.input;
  EXPECT_EQ(decodeText(std::move(owned)), c.expected) << c.name;
}

// In the little-endian pair, 3D D8 00 DE is D83D DE00, which is U+1F600 or F0 9F 98 80. A lead
// surrogate without its trail is one error and does not swallow the A after it, whereas a single
// leftover byte joins that error. In the last case EF BB is read as the unit BBEF, giving EB AF
// AF.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeTextTest,
    testing::Values(DecodeCase{"empty", "", ""}, DecodeCase{"one ASCII byte", "a", "a"},
                    DecodeCase{"one other byte goes through EUC-KR", "\xB0", kReplacement},
                    DecodeCase{"only the UTF-16 LE mark", "\xFF\xFE", ""},
                    DecodeCase{"only the UTF-16 BE mark", "\xFE\xFF", ""},
                    DecodeCase{"only the UTF-8 mark", "\xEF\xBB\xBF", ""},
                    // Invalid UTF-8, so EUC-KR, where EF BB is a Hanja (U+7664).
                    DecodeCase{"two bytes of the UTF-8 mark are not stripped", "\xEF\xBB", "\xE7\x99\xA4"},
                    DecodeCase{"UTF-8 mark then text", "\xEF\xBB\xBF# \xED\x95\x9C", "# \xED\x95\x9C"},
                    DecodeCase{"valid UTF-8 stays", "\xEA\xB0\x80\xEB\x82\x98", "\xEA\xB0\x80\xEB\x82\x98"},
                    DecodeCase{"EUC-KR Hangul", "\xB0\xA1", "\xEA\xB0\x80"},
                    DecodeCase{"code page 949 extension", "\x81\x41", "\xEA\xB0\x82"},
                    DecodeCase{"UTF-16 LE",
                               "\xFF\xFE"
                               "A\x00\x00\xAC"s,
                               "A\xEA\xB0\x80"},
                    DecodeCase{"UTF-16 BE",
                               "\xFE\xFF\x00"
                               "A\xAC\x00"s,
                               "A\xEA\xB0\x80"},
                    DecodeCase{"UTF-16 LE surrogate pair", "\xFF\xFE\x3D\xD8\x00\xDE"s, "\xF0\x9F\x98\x80"},
                    DecodeCase{"UTF-16 BE surrogate pair", "\xFE\xFF\xD8\x3D\xDE\x00"s, "\xF0\x9F\x98\x80"},
                    DecodeCase{"UTF-16 odd byte count",
                               "\xFF\xFE"
                               "A\x00"
                               "B"s,
                               "A" + kReplacement},
                    DecodeCase{"lone low surrogate",
                               "\xFF\xFE\x00\xDC"
                               "A\x00"s,
                               kReplacement + "A"},
                    DecodeCase{"lead surrogate then no trail",
                               "\xFF\xFE\x3D\xD8"
                               "A\x00"s,
                               kReplacement + "A"},
                    DecodeCase{"lead surrogate at the end", "\xFF\xFE\x3D\xD8", kReplacement},
                    DecodeCase{"lead surrogate and an odd byte are one error",
                               "\xFF\xFE\x3D\xD8"
                               "A",
                               kReplacement},
                    DecodeCase{"UTF-16 mark wins over UTF-8 validity", "\xFF\xFE\xEF\xBB", "\xEB\xAF\xAF"}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return "case" + std::to_string(info.index); });

struct EucKrCase {
  const char* name;
  std::string input;
  std::string expected;
};

class DecodeEucKrTest : public testing::TestWithParam<EucKrCase> {};

// Goes straight to decodeEucKr, so input that decodeText would accept as UTF-8, such as plain
// ASCII, passes through this decoder too.
TEST_P(DecodeEucKrTest, Decodes) {
  const EucKrCase& c = GetParam();
  EXPECT_EQ(decodeEucKr(c.input), c.expected) << c.name;
}

// After a broken pair an ASCII byte is decoded again by itself, so the < and the line feed
// survive. A non-ASCII second byte is consumed with its lead, so C9 A1 gives one replacement and
// not two. 5B lies between the trail ranges 41 to 5A and 61 to 7A, so 81 5B is an error followed
// by a plain bracket.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeEucKrTest,
    testing::Values(EucKrCase{"ASCII", "a<b>\n", "a<b>\n"},
                    EucKrCase{"Hangul among ASCII", "x\xC7\xD1y", "x\xED\x95\x9Cy"},
                    EucKrCase{"last syllable of the extension", "\xC6\x52", "\xED\x9E\xA3"},
                    EucKrCase{"Hanja", "\xCA\xA1", "\xE4\xBC\xBD"},
                    EucKrCase{"ASCII trail of an invalid pair is kept", "\x81<", kReplacement + "<"},
                    EucKrCase{"line feed after a lead byte is kept", "\xB0\n", kReplacement + "\n"},
                    EucKrCase{"non-ASCII trail of an invalid pair is consumed", "\xC9\xA1z",
                              kReplacement + "z"},
                    EucKrCase{"0x80 and 0xFF are errors alone",
                              "\x80\xFF"
                              "a",
                              kReplacement + kReplacement + "a"},
                    EucKrCase{"lead byte at the end", "a\xB0", "a" + kReplacement},
                    EucKrCase{"pointer gap between trail ranges", "\x81\x5B", kReplacement + "["}),
    [](const testing::TestParamInfo<EucKrCase>& info) { return "case" + std::to_string(info.index); });

TEST(DecodeText, ValidUtf8IsNeverReinterpreted) {
  // "가" in UTF-8 (EA B0 80) is also a valid-looking EUC-KR start; it must stay.
  const std::string text = "# \xEA\xB0\x80\n\n\xEB\xAC\xB8\xEC\x84\x9C";
  // Equal output shows that the UTF-8 check comes ahead of EUC-KR and that valid text passes
  // through unchanged.
  EXPECT_EQ(decodeText(text), text);
}

}  // namespace
}  // namespace tolva::text
