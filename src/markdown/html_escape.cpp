#include "markdown/html_escape.h"

#include "text/html_escape.h"
#include "text/percent_encoding.h"

namespace tolva::markdown {

namespace {

// Bytes written as they are in an href: letters, digits and the URL
// punctuation that carries meaning (reserved characters and "%", so
// existing escapes survive); & and ' become references.
constexpr text::PercentEncoding kHref{text::ByteSet::alphanumericAnd("!#$%()*+,-./:;=?@_~"), false, true};

}  // namespace

void escapeHtml(std::string& out, std::string_view text) {
  text::appendHtmlEscaped(out, text, text::HtmlQuotes::doubleAsQuot);
}

void escapeHref(std::string& out, std::string_view url) {
  text::appendPercentEncoded(out, url, kHref);
}

}  // namespace tolva::markdown
