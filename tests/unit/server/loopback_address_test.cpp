/*
 * Checks how three random bytes become a loopback address, and which inputs give none. The first
 * two bytes are used as they are; the last is brought into 1 to 254.
 */
#include "server/loopback_address.h"

#include <gtest/gtest.h>

namespace tolva::server {
namespace {

TEST(LoopbackAddress, FromRandomBytes) {
  const struct {
    std::string bytes;
    std::optional<std::string> expected;
  } cases[] = {
      {std::string("\x01\x02\x03", 3), "127.1.2.4"},
      {std::string("\xff\xff\xff", 3), "127.255.255.2"},
      {std::string("\x00\x00\xfd", 3), "127.0.0.254"},
      {std::string("\x00\x01\x00", 3), "127.0.1.1"},
      {std::string("\x07\x00\xfe", 3), "127.7.0.1"},
      // 127.0.0.1 is what every other program and every document may name.
      {std::string("\x00\x00\x00", 3), std::nullopt},
      {std::string("\x00\x00\xfe", 3), std::nullopt},
      {std::string("\x01\x02", 2), std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(loopbackAddressFrom(c.bytes), c.expected) << c.expected.value_or("none");
  }
}

TEST(LoopbackAddress, LastPartNeverZeroNorBroadcast) {
  for (int last = 0; last < 256; ++last) {
    const std::optional<std::string> address =
        loopbackAddressFrom(std::string("\x05\x06", 2) + static_cast<char>(last));
    ASSERT_TRUE(address);
    const int part = std::stoi(address->substr(address->rfind('.') + 1));
    EXPECT_GE(part, 1);
    EXPECT_LE(part, 254);
  }
}

}  // namespace
}  // namespace tolva::server
