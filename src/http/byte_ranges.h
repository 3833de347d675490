#pragma once
// The "Range: bytes=..." header.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolva::http {

struct ByteRange {
  std::uint64_t start = 0;
  std::uint64_t length = 0;
};

enum class RangeParse { ok, invalid, noOverlap };

struct ParsedRanges {
  RangeParse result = RangeParse::ok;
  std::vector<ByteRange> ranges;  // in request order; empty: the whole content
};

// Parses the header for content of `size` bytes. Ranges starting past the
// end are skipped, and when none is left the result is `noOverlap`; ends past
// the end are cut to it; suffix ranges ("-N") take the last N bytes (a
// zero-length suffix overlaps nothing). Anything malformed is `invalid`.
// An empty header gives `ok` with no ranges.
ParsedRanges parseByteRanges(std::string_view header, std::uint64_t size);

// "bytes START-END/SIZE"
std::string contentRangeValue(const ByteRange& range, std::uint64_t size);

}  // namespace tolva::http
