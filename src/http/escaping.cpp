#include "http/escaping.h"

#include "text/html_escape.h"
#include "text/percent_encoding.h"

namespace tolva::http {

namespace {

// Letters, digits, "-_.~" and the sub-delimiters a path may hold as they are.
constexpr text::PercentEncoding kUrlPath{text::ByteSet::alphanumericAnd("-_.~$&+,/:;=@")};
// Printable ASCII without the space: whatever is already a URL stays one.
constexpr text::PercentEncoding kVisibleAscii{text::ByteSet::range(0x21, 0x7e)};

}  // namespace

std::string escapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  text::appendHtmlEscaped(out, text, text::HtmlQuotes::bothAsReferences);
  return out;
}

std::string escapeUrlPath(std::string_view path) {
  return text::percentEncoded(path, kUrlPath);
}

std::string escapeNonAscii(std::string_view text) {
  return text::percentEncoded(text, kVisibleAscii);
}

}  // namespace tolva::http
