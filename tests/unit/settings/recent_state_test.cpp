/*
 * Checks the JSON form of the recent files list in both directions: reading accepts loose variants
 * of the object, while writing yields one exact layout. A last test feeds written text back to the
 * reader.
 */
#include "settings/recent_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolva::settings {
namespace {

using Files = std::vector<std::string>;

TEST(DecodeRecentState, ReadsLeniently) {
  const struct {
    std::string json;
    // An empty list and no value differ: a missing or null "files" gives an empty list, while a
    // wrong type or broken JSON gives no value. When keys differ only in case, the later one wins.
    std::optional<Files> expected;
  } cases[] = {
      {R"({"files": ["/a.md", "/b.md"]})", Files{"/a.md", "/b.md"}},
      {R"({"FILES": ["/a.md"], "other": 1})", Files{"/a.md"}},
      {R"({"Files": ["/a.md"], "fIlEs": ["/b.md"]})", Files{"/b.md"}},
      {"{\"FILE\xC5\xBF\": [\"/a.md\"]}", Files{"/a.md"}},  // LONG S folds to "s"
      {R"({"files": null})", Files{}},
      {R"({})", Files{}},
      {R"({"file": ["/a.md"]})", Files{}},
      {R"({"files": [null, "/a.md"]})", Files{"", "/a.md"}},
      {R"({"files": "\/a.md"})", std::nullopt},
      {R"({"files": 3})", std::nullopt},
      {R"({"files": ["/a.md", 3]})", std::nullopt},
      {R"(["/a.md"])", std::nullopt},
      {"not json", std::nullopt},
      {R"({"files": ["/a.md")", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<RecentState> state = decodeRecentState(c.json);
    // Must end the test on a mismatch, or the comparison below could dereference an empty
    // expectation.
    ASSERT_EQ(state.has_value(), c.expected.has_value()) << c.json;
    if (state) {
      EXPECT_EQ(state->files, *c.expected) << c.json;
    }
  }
}

TEST(EncodeRecentState, WritesTheFormatByteForByte) {
  const RecentState state{{"C:\\docs\\a<b>&c.md", "/home/\xEB\xAC\xB8\xEC\x84\x9C/\"q\".md", "/tab\t.md"}};
  EXPECT_EQ(encodeRecentState(state),
            "{\n"
            "  \"files\": [\n"
            "    \"C:\\\\docs\\\\a\\u003cb\\u003e\\u0026c.md\",\n"
            "    \"/home/\xEB\xAC\xB8\xEC\x84\x9C/\\\"q\\\".md\",\n"
            "    \"/tab\\t.md\"\n"
            "  ]\n"
            "}");
}

TEST(EncodeRecentState, AlwaysReadsBack) {
  const RecentState state{{"/a\x01\x1F.md", "/bad\xFF.md", "/\xE2\x80\xA8.md"}};
  const std::optional<RecentState> back = decodeRecentState(encodeRecentState(state));
  ASSERT_TRUE(back);
  // The byte \\xFF is not valid UTF-8 and returns as U+FFFD, so such a path does not survive
  // unchanged.
  EXPECT_EQ(back->files, (Files{"/a\x01\x1F.md", "/bad\xEF\xBF\xBD.md", "/\xE2\x80\xA8.md"}));
  EXPECT_EQ(encodeRecentState(RecentState{}), "{\n  \"files\": []\n}");
}

}  // namespace
}  // namespace tolva::settings
