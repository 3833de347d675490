#include "text/byte_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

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
        // A byte given at run time, besides those of the template.
        std::size_t either = view.find_first_of("&\xC3", from);
        if (either == std::string_view::npos) either = length;
        ASSERT_EQ((findFirstOfOr<'&'>(view, from, '\xC3')), either) << text << " from " << from;
      }
    }
  }
}

}  // namespace
}  // namespace tolva::text
