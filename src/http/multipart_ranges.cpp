/*
 * Lays out a multipart body as a list of pieces, then serves any window of it. The constructor
 * records where each piece begins, and read() uses those positions to find its first piece and
 * walk on from there. Pieces are contiguous and ordered by start, which the search relies on.
 */
#include "http/multipart_ranges.h"

#include <algorithm>

namespace tolva::http {

MultipartRanges::MultipartRanges(const std::vector<ByteRange>& ranges, std::uint64_t size,
                                 std::string_view type, std::string_view boundary) {
  const auto addText = [this](std::string text) {
    // length_ is still the total before this piece, hence its start; it may only be advanced
    // afterwards.
    pieces_.push_back(Piece{length_, std::move(text), {}});
    length_ += pieces_.back().text.size();
  };
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    std::string head = i == 0 ? "--" : "\r\n--";
    head += boundary;
    head += "\r\nContent-Range: ";
    head += contentRangeValue(ranges[i], size);
    if (!type.empty()) {
      head += "\r\nContent-Type: ";
      head += type;
    }
    head += "\r\n\r\n";
    addText(std::move(head));
    // An empty range gets its part header but no piece, so no two pieces share a start.
    if (ranges[i].length > 0) {
      pieces_.push_back(Piece{length_, std::string(), ranges[i]});
      length_ += ranges[i].length;
    }
  }
  std::string tail = "\r\n--";
  tail += boundary;
  tail += "--\r\n";
  addText(std::move(tail));
}

std::optional<std::string> MultipartRanges::read(const BodyReader& content, std::uint64_t offset,
                                                 std::uint64_t length) const {
  std::string out;
  if (offset >= length_) return out;
  // Clamped by subtraction, since offset + length could overflow.
  length = std::min(length, length_ - offset);
  out.reserve(static_cast<std::size_t>(length));
  // The last piece that begins at or before the offset.
  auto piece = std::upper_bound(pieces_.begin(), pieces_.end(), offset,
                                [](std::uint64_t value, const Piece& p) { return value < p.start; });
  // The first piece starts at 0, so the search never returns begin() and stepping back is valid.
  --piece;
  for (; out.size() < length && piece != pieces_.end(); ++piece) {
    // Non-zero only in the first piece read. With text at 0 to 79 and a range from 80 to 179,
    // offset 90 gives 10; the next piece starts at 180 with 90 bytes out, giving 0.
    const std::uint64_t within = offset + out.size() - piece->start;
    const std::uint64_t pieceLength = piece->text.empty() ? piece->range.length : piece->text.size();
    const std::uint64_t take = std::min(pieceLength - within, length - out.size());
    if (!piece->text.empty()) {
      out.append(piece->text, static_cast<std::size_t>(within), static_cast<std::size_t>(take));
      continue;
    }
    const std::optional<std::string> bytes = content(piece->range.start + within, take);
    if (!bytes || bytes->size() != take) return std::nullopt;
    out += *bytes;
  }
  return out;
}

}  // namespace tolva::http
