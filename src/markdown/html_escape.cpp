#include "markdown/html_escape.h"

#include <array>

#include "text/html_escape.h"

namespace tolva::markdown {

namespace {

// Bytes written as they are in an href: letters, digits and the URL
// punctuation that carries meaning (reserved characters and "%", so
// existing escapes survive).
constexpr std::array<bool, 256> hrefSafeTable() {
  std::array<bool, 256> safe{};
  for (int c = '0'; c <= '9'; ++c) safe[c] = true;
  for (int c = 'A'; c <= 'Z'; ++c) safe[c] = true;
  for (int c = 'a'; c <= 'z'; ++c) safe[c] = true;
  for (char c : std::string_view("!#$%()*+,-./:;=?@_~")) safe[static_cast<unsigned char>(c)] = true;
  return safe;
}

constexpr std::array<bool, 256> kHrefSafe = hrefSafeTable();

}  // namespace

void escapeHtml(std::string& out, std::string_view text) {
  text::appendHtmlEscaped(out, text, text::HtmlQuotes::doubleAsQuot);
}

void escapeHref(std::string& out, std::string_view url) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < url.size(); ++i) {
    auto c = static_cast<unsigned char>(url[i]);
    if (kHrefSafe[c]) continue;
    out.append(url.data() + runStart, i - runStart);
    runStart = i + 1;
    if (c == '&') {
      out.append("&amp;");
    } else if (c == '\'') {
      out.append("&#x27;");
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  out.append(url.data() + runStart, url.size() - runStart);
}

}  // namespace tolva::markdown
