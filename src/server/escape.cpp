/*
 * Escapes values byte by byte for HTML and for string literals in scripts. Bytes that need no
 * escape are copied unchanged, so other UTF-8 sequences pass through whole and invalid ones are
 * not repaired. The append functions add to the caller's buffer and keep what it already holds.
 */
#include "server/escape.h"

#include <cstdio>

namespace tolva::server {

void appendHtmlEscaped(std::string& out, std::string_view text, bool escapePlus) {
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&#34;";
        break;
      case '\'':
        out += "&#39;";
        break;
      case '\0':
        out += "\xEF\xBF\xBD";
        break;
      case '+':
        if (escapePlus) {
          out += "&#43;";
          break;
        }
        [[fallthrough]];
      default:
        out.push_back(c);
    }
  }
}

std::string htmlEscaped(std::string_view text, bool escapePlus) {
  std::string out;
  // Only a starting size: each escape makes the result longer than the input.
  out.reserve(text.size());
  appendHtmlEscaped(out, text, escapePlus);
  return out;
}

void appendScriptString(std::string& out, std::string_view text) {
  out.push_back('"');
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Unsigned, because a negative char from a UTF-8 sequence would pass the c < 0x20 test below.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      // Keeps a "</script>" inside the value from ending the script element.
      case '<':
        out += "\\u003c";
        break;
      case '>':
        out += "\\u003e";
        break;
      case '&':
        out += "\\u0026";
        break;
      default:
        if (c < 0x20) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
          out += buffer;
        } else if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
                    static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
          // U+2028 is E2 80 A8 and U+2029 is E2 80 A9, so the third byte decides.
          out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
          // The loop's own increment steps over the remaining byte.
          i += 2;
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  out.push_back('"');
}

}  // namespace tolva::server
