#include "text/byte_search.h"

#include <gtest/gtest.h>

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

// A byte given at run time, bytes above 0x7F among them, found in every lane.
TEST(ByteSearch, HitsOfARunTimeByteInSixteen) {
  std::mt19937 random(5);
  for (int round = 0; round < 200; ++round) {
    char chunk[16];
    for (char& c : chunk) c = "a^\xC3\xFF"[random() % 4];
    for (const char byte : {'^', '\xC3', '\xFF', 'z'}) {
      unsigned expected = 0;
      for (unsigned i = 0; i < 16; ++i) expected |= chunk[i] == byte ? 1u << i : 0u;
      ASSERT_EQ(hitsOfIn16(chunk, byte), expected);
    }
  }
}

// The first of the bytes, and the 64-byte blocks before it that hold a byte
// given at run time, against a plain loop: texts whose lengths straddle the
// blocks, the noted byte sparse or on every line, with bytes above 0x7F.
TEST(ByteSearch, NotesTheBlocksOfAByteOnTheWay) {
  std::mt19937 random(11);
  const std::string alphabet = std::string("ab\n^\r\0\xC3\xFF", 8);
  for (std::size_t length : {0, 1, 63, 64, 65, 127, 128, 200, 4095, 4096, 4097, 9000}) {
    for (int round = 0; round < 20; ++round) {
      const int sparseness = round % 2 == 0 ? 40 : 4000;
      std::string text;
      for (std::size_t i = 0; i < length; ++i)
        text.push_back(random() % sparseness == 0 ? alphabet[random() % alphabet.size()] : 'x');
      std::size_t expected = text.find_first_of(std::string_view("\r\0", 2));
      if (expected == std::string::npos) expected = length;
      std::vector<std::uint64_t> blocks((length + 4095) / 4096, 0);
      ASSERT_EQ((findFirstOfNotingBlocks<'\r', '\0'>(text, '\xC3', blocks.data())), expected);
      for (std::size_t block = 0; block * 64 < length; ++block) {
        const bool noted = (blocks[block / 64] >> (block % 64) & 1) != 0;
        const bool holds = text.substr(block * 64, 64).find('\xC3') != std::string::npos;
        if (block * 64 + 64 <= expected) {
          ASSERT_EQ(noted, holds) << "block " << block << " of " << length;
        } else {
          ASSERT_TRUE(!noted || holds) << "block " << block << " of " << length;
        }
      }
    }
  }
}

}  // namespace
}  // namespace tolva::text
