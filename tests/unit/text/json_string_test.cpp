/*
 * Checks the JSON string literals that appendJsonString writes, quotes included. The default
 * flavour also escapes <, >, & and the separators U+2028 and U+2029, while the plain one leaves
 * them as they are.
 */
#include "text/json_string.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace tolva::text {
namespace {

std::string json(std::string_view text) {
  std::string out;
  appendJsonString(out, text);
  return out;
}

TEST(JsonString, SafeInsideAScriptElement) {
  EXPECT_EQ(json(""), "\"\"");
  EXPECT_EQ(json("plain 한글"), "\"plain 한글\"");
  EXPECT_EQ(json("\"\\/"), "\"\\\"\\\\/\"");
  EXPECT_EQ(json("\n\r\t\b\f\x01\x1f\x7f"), "\"\\n\\r\\t\\b\\f\\u0001\\u001f\x7f\"");
  EXPECT_EQ(json("</script><!--&"), "\"\\u003c/script\\u003e\\u003c!--\\u0026\"");
  // The literal is split because \xA8b would be read as one longer hex escape.
  EXPECT_EQ(json("a\xE2\x80\xA8"
                 "b\xE2\x80\xA9"),
            "\"a\\u2028b\\u2029\"");
  // Three invalid bytes give three replacement characters: the cut-off sequence \xE2\x80 counts as
  // two.
  EXPECT_EQ(json("bad\xFF\xE2\x80"), "\"bad\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"");
}

TEST(JsonString, PlainEscapesOnlyWhatJsonNeeds) {
  std::string out;
  appendJsonString(out, "a<b>&\xE2\x80\xA8\"\n", JsonFlavour::plain);
  EXPECT_EQ(out, "\"a<b>&\xE2\x80\xA8\\\"\\n\"");
}

// Whatever the bytes, the string reads back as JSON, equal to the text with
// invalid bytes replaced.
TEST(JsonString, AlwaysReadsBack) {
  std::string all;
  for (int c = 0; c < 0x80; ++c) all.push_back(static_cast<char>(c));
  all += "\xE2\x80\xA8\xF0\x9F\x98\x80";
  EXPECT_EQ(nlohmann::json::parse(json(all)).get<std::string>(), all);
}

}  // namespace
}  // namespace tolva::text
