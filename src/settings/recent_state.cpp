/*
 * Converts the list between JSON text and RecentState, without touching the file itself. Decoding
 * goes through a parsed document and accepts more spellings than encoding produces, while encoding
 * builds its one fixed layout by hand.
 */
#include "settings/recent_state.h"

#include <nlohmann/json.hpp>

#include "text/json_string.h"
#include "text/unicode.h"
#include "text/utf8.h"

namespace tolva::settings {
namespace {

using Json = nlohmann::ordered_json;

// Must stay in folded form, since only the key's side is folded in the comparison.
constexpr std::u32string_view kFilesKey = U"files";

bool isFilesKey(std::string_view key) {
  std::size_t pos = 0;
  for (const char32_t expected : kFilesKey) {
    if (pos >= key.size()) return false;
    const text::DecodedChar decoded = text::decodeUtf8(key, pos);
    if (!decoded.valid || text::simpleCaseFold(decoded.codePoint) != expected) return false;
    pos += decoded.length;
  }
  // Rejects longer keys: "files2" matches five characters but has six bytes.
  return pos == key.size();
}

}  // namespace

std::optional<RecentState> decodeRecentState(std::string_view json, std::string& fault) {
  // With exceptions off, bad text gives a discarded value instead of a throw.
  Json document = Json::parse(json.begin(), json.end(), nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded()) {
    fault = "not valid JSON";
    return std::nullopt;
  }
  if (!document.is_object()) {
    fault = "not a JSON object";
    return std::nullopt;
  }
  Json* files = nullptr;
  // ordered_json iterates in the order of insertion, which is what lets a later "FILES" win over
  // an earlier "files".
  for (const auto& item : document.items()) {
    if (isFilesKey(item.key())) files = &item.value();
  }
  RecentState state;
  if (files == nullptr || files->is_null()) return state;
  if (!files->is_array()) {
    fault = "\"files\" is not a list";
    return std::nullopt;
  }
  state.files.reserve(files->size());
  for (Json& entry : *files) {
    if (entry.is_null()) {
      state.files.emplace_back();
    } else if (entry.is_string()) {
      state.files.push_back(std::move(entry.get_ref<std::string&>()));
    } else {
      // One wrong entry fails the whole list, so a caller never gets a partial one.
      fault = "\"files\" holds something other than paths";
      return std::nullopt;
    }
  }
  return state;
}

std::optional<RecentState> decodeRecentState(std::string_view json) {
  std::string ignored;
  return decodeRecentState(json, ignored);
}

std::string encodeRecentState(const RecentState& state) {
  if (state.files.empty()) return "{\n  \"files\": []\n}";
  std::string out = "{\n  \"files\": [\n";
  for (std::size_t i = 0; i < state.files.size(); ++i) {
    out += "    ";
    text::appendJsonString(out, state.files[i]);
    // JSON allows no comma after the last entry.
    if (i + 1 < state.files.size()) out.push_back(',');
    out.push_back('\n');
  }
  out += "  ]\n}";
  return out;
}

}  // namespace tolva::settings
