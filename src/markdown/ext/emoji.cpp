/*
 * Turns ":name:" in inline text into a text node holding the emoji from a compiled-in table. At
 * each colon the parser checks the byte before it, scans a bounded run of name bytes, requires a
 * closing colon not followed by a letter or digit, and looks the name up by binary search. A null
 * result leaves the reader unmoved.
 */
#include "markdown/ext/emoji.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

namespace tolva::markdown::ext {
namespace {

struct Shortcode {
  std::string_view name;
  std::string_view emoji;
};

constexpr Shortcode kShortcodes[] = {
#include "markdown/emoji_table.inc"
};

// Computed at compile time from the table, so a longer name added there widens the scan in parse()
// by itself.
constexpr std::size_t kLongestName =
    std::max_element(std::begin(kShortcodes), std::end(kShortcodes),
                     [](const Shortcode& a, const Shortcode& b) { return a.name.size() < b.name.size(); })
        ->name.size();

bool isNameByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '+' || c == '-';
}

bool isAsciiAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Every byte but ASCII letters and digits, and NUL for the start of the text.
std::string bytesNotGlued() {
  std::string bytes(1, '\0');
  for (int byte = 1; byte < 256; ++byte) {
    if (!isAsciiAlnum(static_cast<char>(byte))) bytes.push_back(static_cast<char>(byte));
  }
  return bytes;
}

class ShortcodeParser final : public InlineParser {
 public:
  std::string_view triggers() const override { return ":"; }
  std::string_view bytesBefore(char) const override { return notGlued_; }
  std::string_view bytesAfter(char) const override { return "abcdefghijklmnopqrstuvwxyz0123456789_+-"; }

  Node* parse(Node&, Reader& reader, ParseContext& context) const override {
    const std::string_view subject = reader.source();
    const std::size_t start = reader.offset();
    if (start > 0 && isAsciiAlnum(subject[start - 1])) return nullptr;
    std::size_t end = start + 1;
    // Bounds the scan, so a long run of name bytes costs no more than the longest name; one of
    // exactly that length still fits, as its colon is read at `limit`.
    const std::size_t limit = std::min(subject.size(), start + 1 + kLongestName);
    while (end < limit && isNameByte(subject[end])) ++end;
    if (end == start + 1 || end >= subject.size() || subject[end] != ':') return nullptr;
    if (end + 1 < subject.size() && isAsciiAlnum(subject[end + 1])) return nullptr;
    const std::optional<std::string_view> emoji =
        emojiForShortcode(subject.substr(start + 1, end - start - 1));
    if (!emoji) return nullptr;
    // Consumes both colons: for ":ab:" at offset 0, `end` is 3 and 4 bytes are passed.
    reader.advance(end + 1 - start);
    Node* text = context.document().newNode(kinds::Text);
    text->literal = *emoji;
    text->keepApart = true;
    return text;
  }

 private:
  // Owns the bytes that bytesBefore() returns a view of, so it must stay unchanged while the
  // parser is in use.
  std::string notGlued_ = bytesNotGlued();
};

}  // namespace

std::optional<std::string_view> emojiForShortcode(std::string_view name) {
  // Needs the table sorted by name in byte order; an entry out of place may not be found.
  const auto* found =
      std::lower_bound(std::begin(kShortcodes), std::end(kShortcodes), name,
                       [](const Shortcode& entry, std::string_view key) { return entry.name < key; });
  if (found == std::end(kShortcodes) || found->name != name) return std::nullopt;
  return found->emoji;
}

void EmojiExtension::extend(Engine& engine) const {
  // Its trigger is shared only with bare links ("http:"), which need "//"
  // after the colon where a shortcode needs a name: the order matters not.
  engine.addInlineParser(std::make_shared<ShortcodeParser>(), priority::kEmphasis);
}

}  // namespace tolva::markdown::ext
