#pragma once
// Percent-encoding (and decoding) of bytes in URLs: which bytes stay as they
// are is the caller's set; every other byte becomes "%XX" in upper case.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tolva::text {

// A set of bytes, built at compile time.
class ByteSet {
 public:
  constexpr ByteSet() = default;
  // Letters, digits and the given bytes.
  static constexpr ByteSet alphanumericAnd(std::string_view bytes) {
    ByteSet set;
    for (int c = '0'; c <= '9'; ++c) set.members_[c] = true;
    for (int c = 'A'; c <= 'Z'; ++c) set.members_[c] = true;
    for (int c = 'a'; c <= 'z'; ++c) set.members_[c] = true;
    return set.with(bytes);
  }
  // Every byte from `first` to `last`.
  static constexpr ByteSet range(unsigned char first, unsigned char last) {
    ByteSet set;
    for (int c = first; c <= last; ++c) set.members_[c] = true;
    return set;
  }
  constexpr ByteSet with(std::string_view bytes) const {
    ByteSet set = *this;
    for (const char c : bytes) set.members_[static_cast<unsigned char>(c)] = true;
    return set;
  }
  constexpr bool contains(char c) const { return members_[static_cast<unsigned char>(c)]; }

 private:
  std::array<bool, 256> members_{};
};

// RFC 3986's unreserved characters: letters, digits and "-._~".
inline constexpr ByteSet kUnreserved = ByteSet::alphanumericAnd("-._~");

struct PercentEncoding {
  ByteSet keep;  // bytes written as they are
  // A space as "+": the form encoding of query values.
  bool spaceAsPlus = false;
  // For a URL in an HTML attribute, as CommonMark renderers write hrefs: &
  // and ' (when not kept) are written as &amp; and &#x27;, not encoded.
  bool ampersandAndApostropheAsReferences = false;
};

// A query value as HTML forms encode it: unreserved bytes kept, a space as "+".
inline constexpr PercentEncoding kQueryValue{kUnreserved, true, false};

// Appends `bytes` to `out`, encoded as `how` says.
void appendPercentEncoded(std::string& out, std::string_view bytes, const PercentEncoding& how);
std::string percentEncoded(std::string_view bytes, const PercentEncoding& how);

// Decodes "%XX" escapes of either case; with `plusAsSpace`, "+" becomes a
// space (query values). Nothing when an escape is malformed.
std::optional<std::string> percentDecode(std::string_view text, bool plusAsSpace);

}  // namespace tolva::text
