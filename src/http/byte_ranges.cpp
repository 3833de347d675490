/*
 * Turns a Range header into start and length pairs that lie inside the content, and formats such a
 * pair for Content-Range. The list is cut at commas and each piece at its first dash. One
 * malformed number or missing dash rejects the whole header, while a piece that overlaps nothing
 * is merely skipped and remembered.
 */
#include "http/byte_ranges.h"

#include <limits>
#include <optional>
#include <string>

namespace tolva::http {

namespace {

std::string_view trimSpace(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A non-negative decimal number (a leading "+" allowed) that fits 63 bits.
std::optional<std::uint64_t> parseCount(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  constexpr std::uint64_t kLimit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tests before multiplying, so the value cannot overflow. With 922337203685477580 read so far,
    // a 7 reaches the limit exactly and passes, while an 8 lowers the bound to ...579 and is
    // refused.
    if (value > (kLimit - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace

ParsedRanges parseByteRanges(std::string_view header, std::uint64_t size) {
  ParsedRanges parsed;
  if (header.empty()) return parsed;
  constexpr std::string_view kUnit = "bytes=";
  if (header.substr(0, kUnit.size()) != kUnit) return {RangeParse::invalid, {}};
  std::string_view list = header.substr(kUnit.size());
  bool skippedPastEnd = false;
  while (true) {
    const std::size_t comma = list.find(',');
    const std::string_view spec = trimSpace(list.substr(0, comma));
    // Empty pieces are ignored, so "bytes=0-9,,20-29" has two ranges and a bare "bytes=" gives ok
    // with none.
    if (!spec.empty()) {
      const std::size_t dash = spec.find('-');
      if (dash == std::string_view::npos) return {RangeParse::invalid, {}};
      const std::string_view first = trimSpace(spec.substr(0, dash));
      const std::string_view last = trimSpace(spec.substr(dash + 1));
      if (first.empty()) {
        const auto suffix = parseCount(last);
        if (!suffix) return {RangeParse::invalid, {}};
        // A suffix longer than the content means all of it: "-500" of 200 bytes becomes start 0,
        // length 200.
        const std::uint64_t length = std::min(*suffix, size);
        if (length == 0) {
          skippedPastEnd = true;  // "-0" names no byte at all
        } else {
          parsed.ranges.push_back({size - length, length});
        }
      } else {
        const auto start = parseCount(first);
        if (!start) return {RangeParse::invalid, {}};
        if (*start >= size) {
          skippedPastEnd = true;
        } else if (last.empty()) {
          parsed.ranges.push_back({*start, size - *start});
        } else {
          const auto end = parseCount(last);
          if (!end || *end < *start) return {RangeParse::invalid, {}};
          // The size is at least 1 here because start is below it, so the subtraction cannot wrap.
          // For 200 bytes, "150-999" is capped at 199 and gives length 50.
          const std::uint64_t cappedEnd = std::min(*end, size - 1);
          parsed.ranges.push_back({*start, cappedEnd - *start + 1});
        }
      }
    }
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  // One usable range is enough for ok, even if others were skipped.
  if (skippedPastEnd && parsed.ranges.empty()) parsed.result = RangeParse::noOverlap;
  return parsed;
}

// The end is inclusive, so the length must be at least 1, as in each range the parser yields:
// start 150, length 50 of 200 gives "bytes 150-199/200".
std::string contentRangeValue(const ByteRange& range, std::uint64_t size) {
  return "bytes " + std::to_string(range.start) + "-" + std::to_string(range.start + range.length - 1) + "/" +
         std::to_string(size);
}

}  // namespace tolva::http
