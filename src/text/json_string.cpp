/*
 * Writes text as a quoted JSON string in one forward pass. Bytes from 0x80 up go through the UTF-8
 * decoder, which also says how far to move on; ASCII bytes are handled singly by the switch. The
 * script-safe flavour only adds escapes, so both flavours read back as the same string.
 */
#include "text/json_string.h"

#include "text/hex.h"
#include "text/utf8.h"

namespace tolva::text {

void appendJsonString(std::string& out, std::string_view text, JsonFlavour flavour) {
  const bool scriptSafe = flavour == JsonFlavour::scriptSafe;
  out.push_back('"');
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char byte = text[pos];
    if (static_cast<unsigned char>(byte) >= 0x80) {
      const DecodedChar decoded = decodeUtf8(text, pos);
      if (scriptSafe && (decoded.codePoint == 0x2028 || decoded.codePoint == 0x2029)) {
        out += decoded.codePoint == 0x2028 ? "\\u2028" : "\\u2029";
      } else if (decoded.valid) {
        out.append(text, pos, decoded.length);
      } else {
        appendUtf8(out, kReplacementChar);
      }
      // An ill-formed sequence has length 1, so each bad byte gives its own U+FFFD and the loop
      // still advances.
      pos += decoded.length;
      continue;
    }
    ++pos;
    switch (byte) {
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
      default:
        // < > & too, so that the string never closes a script element.
        if ((scriptSafe && (byte == '<' || byte == '>' || byte == '&')) ||
            static_cast<unsigned char>(byte) < 0x20) {
          out += "\\u00";
          out.push_back(hexDigit(static_cast<unsigned char>(byte) >> 4, HexCase::lower));
          out.push_back(hexDigit(static_cast<unsigned char>(byte), HexCase::lower));
        } else {
          out.push_back(byte);
        }
        break;
    }
  }
  out.push_back('"');
}

}  // namespace tolva::text
