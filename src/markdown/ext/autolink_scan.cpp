#include "markdown/ext/autolink_scan.h"

#include <algorithm>
#include <cstring>

#include "text/unicode.h"
#include "text/utf8.h"

namespace tolva::markdown::ext {
namespace {

bool isAsciiAlpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isAsciiAlnum(char c) {
  return isAsciiAlpha(c) || (c >= '0' && c <= '9');
}

bool isAsciiSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// A byte that may stand in a host name where it starts a character: neither
// white space nor a punctuation mark. Symbols count as host characters, and
// so do the later bytes of a character (a lone continuation byte does not
// decode), which ends the host name there: GitHub's renderer reads host
// names byte by byte.
bool isHostByte(std::string_view text, std::size_t at) {
  const auto byte = static_cast<unsigned char>(text[at]);
  if (byte < 0x80) {
    return !(byte == ' ' || byte == '\t' || byte == '\n' || byte == '\f' || byte == '\r') &&
           !text::isUnicodePunctuationMark(byte);
  }
  const text::DecodedChar decoded = text::decodeUtf8(text, at);
  return decoded.valid && !text::isUnicodeWhitespace(decoded.codePoint) &&
         !text::isUnicodePunctuationMark(decoded.codePoint);
}

// Host names are long only in hostile text; past this many dots the
// underscore rule is not applied, so that a long run is never rescanned.
constexpr std::size_t kMaxCheckedDots = 10;

// The length of the host name at the start of `text` (its first byte is
// taken as given), or 0 when it is not valid: an underscore in either of
// its last two segments, or, unless `withoutPeriod` allows it, no period. The
// last byte of the text is never looked at, as in GitHub's renderer.
std::size_t hostLength(std::string_view text, bool withoutPeriod) {
  std::size_t dots = 0;
  std::size_t underscoresBefore = 0;  // in the segment before the last period
  std::size_t underscores = 0;        // in the segment after it
  std::size_t i = 1;
  for (; i + 1 < text.size(); ++i) {
    if (text[i] == '_') {
      ++underscores;
    } else if (text[i] == '.') {
      underscoresBefore = underscores;
      underscores = 0;
      ++dots;
    } else if (text[i] != '-' && !isHostByte(text, i)) {
      break;
    }
  }
  if ((underscoresBefore > 0 || underscores > 0) && dots <= kMaxCheckedDots) return 0;
  if (withoutPeriod) return i;
  return dots > 0 ? i : 0;
}

// The end of a link that goes on from `from` up to white space or "<".
std::size_t pathEnd(std::string_view text, std::size_t from) {
  std::size_t end = from;
  while (end < text.size() && !isAsciiSpace(text[end]) && text[end] != '<') ++end;
  return end;
}

// Leaves out what ends a link but does not belong to it: everything from a
// "<" on, then the punctuation "?!.,:*_~'\"", a ";" (with the "&letters"
// before it when they make an entity-like name), and a ")" that closes no
// "(" of the link.
std::size_t trimLinkEnd(std::string_view link) {
  std::size_t end = std::min(link.size(), link.find('<'));
  while (end > 0) {
    const char c = link[end - 1];
    if (std::strchr("?!.,:*_~'\"", c) != nullptr) {
      --end;
    } else if (c == ';') {
      std::size_t start = end >= 2 ? end - 2 : 0;
      while (start > 0 && isAsciiAlpha(link[start])) --start;
      end = start + 2 < end && link[start] == '&' ? start : end - 1;
    } else if (c == ')') {
      std::size_t opening = 0;
      std::size_t closing = 0;
      for (std::size_t i = 0; i < end; ++i) {
        if (link[i] == '(') ++opening;
        if (link[i] == ')') ++closing;
      }
      if (closing <= opening) break;
      --end;
    } else {
      break;
    }
  }
  return end;
}

bool equalsIgnoringCase(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

// Whether text[...end) ends with `scheme` (its ":" included) with no letter
// or digit before it, within text[bound...].
bool schemeEndsAt(std::string_view text, std::size_t bound, std::size_t end, std::string_view scheme) {
  if (end < bound + scheme.size() || text.substr(end - scheme.size(), scheme.size()) != scheme) return false;
  const std::size_t start = end - scheme.size();
  return start == bound || !isAsciiAlnum(text[start - 1]);
}

}  // namespace

bool canPrecedeWww(char byte) {
  return isAsciiSpace(byte) || byte == '*' || byte == '_' || byte == '~' || byte == '(';
}

std::size_t matchWww(std::string_view text) {
  if (!text.starts_with("www.")) return 0;
  const std::size_t host = hostLength(text, false);
  if (host == 0) return 0;
  return trimLinkEnd(text.substr(0, pathEnd(text, host)));
}

std::size_t schemeBefore(std::string_view text, std::size_t colon) {
  std::size_t start = colon;
  while (start > 0 && isAsciiAlpha(text[start - 1])) --start;
  const std::string_view scheme = text.substr(start, colon - start);
  const bool known = equalsIgnoringCase(scheme, "http") || equalsIgnoringCase(scheme, "https") ||
                     equalsIgnoringCase(scheme, "ftp");
  return known ? scheme.size() : 0;
}

std::size_t matchUrl(std::string_view text, std::size_t schemeLength) {
  const std::size_t hostStart = schemeLength + 3;
  if (text.size() <= hostStart || text.substr(schemeLength, 3) != "://") return 0;
  if (!isHostByte(text, hostStart)) return 0;
  const std::size_t host = hostLength(text.substr(hostStart), true);
  if (host == 0) return 0;
  const std::size_t end = trimLinkEnd(text.substr(0, pathEnd(text, hostStart + host)));
  return end > hostStart ? end : 0;
}

std::optional<EmailMatch> findEmail(std::string_view text, std::size_t from) {
  // An address never reaches back past an "@" that made none.
  std::size_t bound = from;
  for (std::size_t at = text.find('@', bound); at != std::string_view::npos;
       bound = at + 1, at = text.find('@', bound)) {
    // The address before the "@": ASCII letters, digits and ".+-_", and
    // through a "mailto:" that no letter or digit precedes.
    std::size_t start = at;
    bool mailto = false;
    bool xmpp = false;
    while (start > bound) {
      const char c = text[start - 1];
      if (isAsciiAlnum(c) || std::strchr(".+-_", c) != nullptr) {
        --start;
      } else if (c == ':' && schemeEndsAt(text, bound, start, "mailto:")) {
        mailto = true;
        --start;
      } else {
        // An XMPP address is left alone: that scheme is not linked.
        xmpp = c == ':' && schemeEndsAt(text, bound, start, "xmpp:");
        break;
      }
    }
    if (start == at || xmpp) continue;
    // The domain: letters, digits, "-", "_", and periods followed by a
    // letter or digit; one "@" in all, one period at least, and it ends in
    // a letter.
    std::size_t end = at;
    std::size_t ats = 0;
    std::size_t periods = 0;
    for (; end < text.size(); ++end) {
      const char c = text[end];
      if (isAsciiAlnum(c)) continue;
      if (c == '@') {
        ++ats;
      } else if (c == '.' && end + 1 < text.size() && isAsciiAlnum(text[end + 1])) {
        ++periods;
      } else if (c != '-' && c != '_') {
        break;
      }
    }
    if (end - at < 2 || ats != 1 || periods == 0 || !isAsciiAlpha(text[end - 1])) continue;
    end = at + trimLinkEnd(text.substr(at, end - at));
    if (end == at) continue;
    return EmailMatch{start, end, mailto};
  }
  return std::nullopt;
}

std::string autolinkDestination(std::string_view linkText, AutolinkKind kind) {
  switch (kind) {
    case AutolinkKind::www:
      return "http://" + std::string(linkText);
    case AutolinkKind::email:
      return "mailto:" + std::string(linkText);
    case AutolinkKind::url:
      break;
  }
  return std::string(linkText);
}

}  // namespace tolva::markdown::ext
