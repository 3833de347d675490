/*
 * Turns a raw query string into an ordered list of decoded pairs, searched from the front by the
 * lookups. Splitting comes before decoding, so an escaped "&" or "=" stays part of its key or
 * value.
 */
#include "http/query.h"

#include "text/percent_encoding.h"

namespace tolva::http {

QueryValues QueryValues::parse(std::string_view rawQuery) {
  QueryValues values;
  while (!rawQuery.empty()) {
    const std::size_t amp = rawQuery.find('&');
    const std::string_view pair = rawQuery.substr(0, amp);
    // Advance before any check, so that each continue below moves on to the next pair.
    rawQuery = amp == std::string_view::npos ? std::string_view() : rawQuery.substr(amp + 1);
    // A raw ";" makes the pair ambiguous (old separator), so it is dropped as malformed.
    if (pair.empty() || pair.find(';') != std::string_view::npos) continue;
    // Only the first "=" splits: "a=b=c" gives "a" and "b=c", while a bare "a" gets an empty
    // value.
    const std::size_t eq = pair.find('=');
    const std::string_view rawKey = pair.substr(0, eq);
    const std::string_view rawValue = eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
    auto key = text::percentDecode(rawKey, true);
    if (!key) continue;
    auto value = text::percentDecode(rawValue, true);
    if (!value) continue;
    values.pairs_.emplace_back(std::move(*key), std::move(*value));
  }
  return values;
}

std::string QueryValues::first(std::string_view key) const {
  for (const auto& [k, v] : pairs_) {
    if (k == key) return v;
  }
  return "";
}

// Tells a key with an empty value from an absent one, which first() cannot.
bool QueryValues::has(std::string_view key) const {
  for (const auto& pair : pairs_) {
    if (pair.first == key) return true;
  }
  return false;
}

}  // namespace tolva::http
