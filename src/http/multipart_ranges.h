#pragma once
// The multipart/byteranges body of an answer to several ranges, laid out
// once and read piece by piece while it is sent: the part headers are held
// as text, the ranges' bytes are read from the content only when their turn
// comes, so two ranges of a GiB each never sit in memory.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "http/byte_ranges.h"
#include "http/response.h"

namespace tolva::http {

class MultipartRanges {
 public:
  // One part per range, in the given order, each with its Content-Range and,
  // when `type` is not empty, that Content-Type; `size` is the content's.
  MultipartRanges(const std::vector<ByteRange>& ranges, std::uint64_t size, std::string_view type,
                  std::string_view boundary);

  // The whole body's length in bytes.
  std::uint64_t length() const { return length_; }

  // `length` bytes of the body from `offset`, taking the ranges' bytes from
  // `content`; nothing when a read of the content fails or comes up short.
  std::optional<std::string> read(const BodyReader& content, std::uint64_t offset,
                                  std::uint64_t length) const;

 private:
  // Text (the part headers and separators) or, when `text` is empty, a range of the content.
  struct Piece {
    std::uint64_t start = 0;  // where the piece begins in the body
    std::string text;
    ByteRange range;
  };
  std::vector<Piece> pieces_;
  std::uint64_t length_ = 0;
};

}  // namespace tolva::http
