#include "markdown/ext/autolink_scan.h"

#include <algorithm>

#include "text/unicode.h"
#include "text/utf8.h"

namespace tolva::markdown::ext {
namespace {

bool isAsciiAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isAsciiSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// No host name is this long; the bound keeps a long run of domain bytes
// from being rescanned at each of its many possible starting points.
constexpr std::size_t kMaxDomainBytes = 512;

// Length of the domain at the start of `text`: letters and numbers of any
// script, "-", "_" and ".". Zero when the domain is not valid: no
// underscore may appear in its last two segments, and with `needsPeriod`
// it must hold a period between two non-empty segments.
std::size_t scanDomain(std::string_view text, bool needsPeriod) {
  std::size_t end = 0;
  while (end < text.size()) {
    if (end > kMaxDomainBytes) return 0;
    const char c = text[end];
    if (c == '.' || c == '-' || c == '_' || isAsciiAlnum(c)) {
      ++end;
      continue;
    }
    if (static_cast<unsigned char>(c) < 0x80) break;
    const text::DecodedChar d = text::decodeUtf8(text, end);
    if (!d.valid || !(text::isUnicodeLetter(d.codePoint) || text::isUnicodeNumber(d.codePoint))) break;
    end += d.length;
  }
  // Trailing periods are sentence punctuation, not part of the host name.
  std::size_t hostEnd = end;
  while (hostEnd > 0 && text[hostEnd - 1] == '.') --hostEnd;
  const std::string_view host = text.substr(0, hostEnd);
  if (host.empty()) return 0;
  const std::size_t lastDot = host.rfind('.');
  if (needsPeriod && (lastDot == std::string_view::npos || lastDot == 0)) return 0;
  const std::size_t secondLastDot = lastDot == std::string_view::npos || lastDot == 0
                                        ? std::string_view::npos
                                        : host.rfind('.', lastDot - 1);
  const std::size_t lastTwoStart = secondLastDot == std::string_view::npos ? 0 : secondLastDot + 1;
  if (host.find('_', lastTwoStart) != std::string_view::npos) return 0;
  return end;
}

bool isTrailingPunctuation(char c) {
  return c == '?' || c == '!' || c == '.' || c == ',' || c == ':' || c == '*' || c == '_' || c == '~';
}

// Drops what GFM excludes from the end of a www. or URL autolink.
std::size_t trimLinkEnd(std::string_view link) {
  std::size_t end = link.size();
  const auto opening = static_cast<std::size_t>(std::count(link.begin(), link.end(), '('));
  auto closing = static_cast<std::size_t>(std::count(link.begin(), link.end(), ')'));
  while (end > 0) {
    const char c = link[end - 1];
    if (isTrailingPunctuation(c)) {
      --end;
    } else if (c == ')') {
      if (closing <= opening) break;
      --closing;
      --end;
    } else if (c == ';') {
      // "&name;" looks like an entity reference and is left out as a whole.
      std::size_t start = end - 1;
      while (start > 0 && isAsciiAlnum(link[start - 1])) --start;
      if (start == end - 1 || start == 0 || link[start - 1] != '&') break;
      end = start - 1;
    } else {
      break;
    }
  }
  return end;
}

// Extends a link over its path: everything up to white space or "<".
std::size_t scanPath(std::string_view text, std::size_t from) {
  std::size_t end = from;
  while (end < text.size() && !isAsciiSpace(text[end]) && text[end] != '<') ++end;
  return end;
}

std::optional<AutolinkMatch> scanWww(std::string_view text) {
  if (!text.starts_with("www.")) return std::nullopt;
  const std::size_t domain = scanDomain(text, true);
  if (domain <= 4) return std::nullopt;
  const std::size_t end = trimLinkEnd(text.substr(0, scanPath(text, domain)));
  if (end <= 4) return std::nullopt;
  return AutolinkMatch{end, AutolinkKind::www};
}

std::optional<AutolinkMatch> scanUrl(std::string_view text) {
  std::size_t schemeLength = 0;
  for (std::string_view scheme : {"http://", "https://", "ftp://"}) {
    if (startsWithIgnoringCase(text, scheme)) schemeLength = scheme.size();
  }
  if (schemeLength == 0) return std::nullopt;
  const std::size_t domain = scanDomain(text.substr(schemeLength), false);
  if (domain == 0) return std::nullopt;
  const std::size_t end = trimLinkEnd(text.substr(0, scanPath(text, schemeLength + domain)));
  if (end <= schemeLength) return std::nullopt;
  return AutolinkMatch{end, AutolinkKind::url};
}

bool isEmailDomainChar(char c) {
  return isAsciiAlnum(c) || c == '.' || c == '-' || c == '_';
}

}  // namespace

bool isEmailLocalByte(char c) {
  return isAsciiAlnum(c) || c == '.' || c == '+' || c == '-' || c == '_';
}

std::optional<AutolinkMatch> scanEmailAutolink(std::string_view text) {
  std::size_t pos = startsWithIgnoringCase(text, "mailto:") ? 7 : 0;
  const std::size_t localStart = pos;
  while (pos < text.size() && isEmailLocalByte(text[pos])) ++pos;
  if (pos == localStart || pos >= text.size() || text[pos] != '@') return std::nullopt;
  const std::size_t domainStart = ++pos;
  while (pos < text.size() && isEmailDomainChar(text[pos])) ++pos;
  std::size_t end = pos;
  while (end > domainStart && text[end - 1] == '.') --end;  // a final period ends the sentence
  if (end == domainStart) return std::nullopt;
  const char last = text[end - 1];
  if (last == '-' || last == '_') return std::nullopt;
  const std::string_view domain = text.substr(domainStart, end - domainStart);
  const std::size_t dot = domain.find('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return AutolinkMatch{end, AutolinkKind::email};
}

bool canPrecedeAutolink(char byte) {
  return isAsciiSpace(byte) || byte == '*' || byte == '_' || byte == '~' || byte == '(';
}

std::optional<AutolinkMatch> scanWebAutolink(std::string_view text) {
  if (text.empty()) return std::nullopt;
  switch (text[0]) {
    case 'w':
      return scanWww(text);
    case 'h':
    case 'H':
    case 'f':
    case 'F':
      return scanUrl(text);
    default:
      return std::nullopt;
  }
}

std::optional<AutolinkMatch> scanAutolink(std::string_view text) {
  if (auto match = scanWebAutolink(text)) return match;
  return scanEmailAutolink(text);
}

std::string autolinkDestination(std::string_view linkText, AutolinkKind kind) {
  switch (kind) {
    case AutolinkKind::www:
      return "http://" + std::string(linkText);
    case AutolinkKind::email:
      if (startsWithIgnoringCase(linkText, "mailto:")) return std::string(linkText);
      return "mailto:" + std::string(linkText);
    case AutolinkKind::url:
      break;
  }
  return std::string(linkText);
}

}  // namespace tolva::markdown::ext
