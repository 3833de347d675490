#include "server/markdown_name.h"

#include <array>
#include <string>

#include "text/unicode.h"
#include "text/utf8.h"

namespace tolva::server {
namespace {

constexpr std::array<std::string_view, 4> kMarkdownExtensions = {".md", ".mkd", ".mdown", ".markdown"};

// Both separators count on every system: a name such as "x.md\y" is never Markdown.
std::string_view extensionOf(std::string_view path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    const char c = path[i - 1];
    if (c == '/' || c == '\\') return {};
    if (c == '.') return path.substr(i - 1);
  }
  return {};
}

std::string unicodeLower(std::string_view text) {
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const text::DecodedChar decoded = text::decodeUtf8(text, pos);
    if (decoded.valid) {
      text::appendUtf8(out, text::simpleLowercase(decoded.codePoint));
    } else {
      out.push_back(text[pos]);
    }
    pos += decoded.length;
  }
  return out;
}

}  // namespace

bool isMarkdown(std::string_view path) {
  const std::string_view extension = extensionOf(path);
  // The longest accepted extension is short; anything longer cannot match
  // even after lower-casing (which may shrink "K" KELVIN SIGN to "k").
  if (extension.empty() || extension.size() > 3 * 9) return false;
  const std::string lower = unicodeLower(extension);
  for (const std::string_view accepted : kMarkdownExtensions) {
    if (lower == accepted) return true;
  }
  return false;
}

}  // namespace tolva::server
