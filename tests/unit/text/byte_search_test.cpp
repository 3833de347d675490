#include "text/byte_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace tolva::text {
namespace {

// Against the library's find_first_of, at every start offset of texts whose
// lengths straddle the sixteen-byte steps, with the wanted bytes placed
// before, on and after step boundaries, and with bytes above 0x7F around.
TEST(ByteSearch, AgreesWithFindFirstOf) {
  std::mt19937 random(7);
  const std::string alphabet = std::string("abc &<>\"\x80\xFF\xC3", 11);
  for (std::size_t length = 0; length <= 70; ++length) {
    for (int round = 0; round < 30; ++round) {
      std::string text;
      for (std::size_t i = 0; i < length; ++i) {
        // Mostly plain bytes, so that the wanted ones are sparse.
        text.push_back(random() % 8 == 0 ? alphabet[random() % alphabet.size()] : 'x');
      }
      const std::string_view view = text;
      for (std::size_t from = 0; from <= length; ++from) {
        std::size_t expected = view.find_first_of("&<>\"", from);
        if (expected == std::string_view::npos) expected = length;
        ASSERT_EQ((findFirstOf<'&', '<', '>', '"'>(view, from)), expected) << text << " from " << from;
        std::size_t high = view.find_first_of("\xFF", from);
        if (high == std::string_view::npos) high = length;
        ASSERT_EQ((findFirstOf<'\xFF'>(view, from)), high);
      }
    }
  }
}

// Every sixteen-byte window of a random text, against a byte-by-byte test.
TEST(ByteSearch, HitsInSixteenAgreeWithEachByte) {
  std::mt19937 random(5);
  std::string text;
  for (int i = 0; i < 4096; ++i) text.push_back("ab&<\n\x80\xFF"[random() % 7]);
  for (std::size_t at = 0; at + 16 <= text.size(); ++at) {
    unsigned expected = 0;
    for (unsigned i = 0; i < 16; ++i) {
      if (text[at + i] == '&' || text[at + i] == '\xFF') expected |= 1u << i;
    }
    ASSERT_EQ((hitsIn16<'&', '\xFF'>(text.data() + at)), expected) << at;
  }
}

// Counts over lengths around the sixteen- and sixty-four-byte steps, and over
// texts long enough for a lane's count to pass 255 (the vector path adds up
// its lanes before they overflow), with every byte a match.
TEST(ByteSearch, CountOfAgreesWithCounting) {
  std::mt19937 random(3);
  for (std::size_t length : {0, 1, 15, 16, 17, 63, 64, 65, 200, 4031, 4032, 4033, 5000, 70000}) {
    for (const bool dense : {false, true}) {
      std::string text;
      for (std::size_t i = 0; i < length; ++i) text.push_back(dense || random() % 5 == 0 ? '\n' : 'x');
      const auto expected = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
      ASSERT_EQ(countOf<'\n'>(text), expected) << length << (dense ? " dense" : "");
    }
  }
}

}  // namespace
}  // namespace tolva::text
