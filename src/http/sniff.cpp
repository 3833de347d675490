// Content sniffing after the WHATWG MIME Sniffing rules, in the order the
// common server libraries apply them: HTML and XML markers (after leading
// white space), then exact and masked binary signatures, then text.
#include <cstdint>
#include <string>
#include <string_view>

#include "http/media_type.h"

namespace tolva::http {

namespace {

constexpr std::size_t kSniffLength = 512;

bool isWhiteSpace(unsigned char c) {
  return c == '\t' || c == '\n' || c == '\x0c' || c == '\r' || c == ' ';
}

bool isTagTerminator(unsigned char c) {
  return c == ' ' || c == '>';
}

unsigned char byteAt(std::string_view data, std::size_t i) {
  return static_cast<unsigned char>(data[i]);
}

// An HTML tag opener, matched without regard to the case of its letters and
// followed by a space or ">".
bool matchesHtml(std::string_view data, std::string_view tag) {
  if (data.size() < tag.size() + 1) return false;
  for (std::size_t i = 0; i < tag.size(); ++i) {
    unsigned char c = byteAt(data, i);
    const auto t = static_cast<unsigned char>(tag[i]);
    if (t >= 'A' && t <= 'Z') c &= 0xDF;
    if (c != t) return false;
  }
  return isTagTerminator(byteAt(data, tag.size()));
}

// `pattern` with the bytes where `mask` is 0 treated as wildcards.
bool matchesMasked(std::string_view data, std::string_view pattern, std::string_view mask) {
  if (data.size() < pattern.size()) return false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if ((byteAt(data, i) & static_cast<unsigned char>(mask[i])) != static_cast<unsigned char>(pattern[i])) {
      return false;
    }
  }
  return true;
}

bool startsWith(std::string_view data, std::string_view prefix) {
  return data.substr(0, prefix.size()) == prefix;
}

// The ISO base media file (MP4) check: an "ftyp" box whose brands include "mp4".
bool isMp4(std::string_view data) {
  if (data.size() < 12) return false;
  const std::uint32_t boxSize = (std::uint32_t{byteAt(data, 0)} << 24) |
                                (std::uint32_t{byteAt(data, 1)} << 16) |
                                (std::uint32_t{byteAt(data, 2)} << 8) | std::uint32_t{byteAt(data, 3)};
  if (data.size() < boxSize || boxSize % 4 != 0) return false;
  if (data.substr(4, 4) != "ftyp") return false;
  for (std::size_t at = 8; at < boxSize; at += 4) {
    if (at == 12) continue;  // the major brand's version, not a brand
    if (data.substr(at, 3) == "mp4") return true;
  }
  return false;
}

bool looksLikeText(std::string_view data) {
  for (const char ch : data) {
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 0x08 || c == 0x0B || (c >= 0x0E && c <= 0x1A) || (c >= 0x1C && c <= 0x1F)) return false;
  }
  return true;
}

using namespace std::string_view_literals;

constexpr std::string_view kHtmlTags[] = {
    "<!DOCTYPE HTML", "<HTML",  "<HEAD", "<SCRIPT", "<IFRAME", "<H1", "<DIV", "<FONT", "<TABLE", "<A",
    "<STYLE",         "<TITLE", "<B",    "<BODY",   "<BR",     "<P",  "<!--"};

struct Signature {
  std::string_view pattern;
  std::string_view mask;  // empty: exact prefix
  std::string_view type;
};

// The binary signatures, in the order they are tried (images, audio and
// video, fonts, archives); MP4 and WebM sit between WAVE and the fonts.
constexpr Signature kLeadingSignatures[] = {
    {"%PDF-"sv, ""sv, "application/pdf"sv},
    {"%!PS-Adobe-"sv, ""sv, "application/postscript"sv},
    {"\xFE\xFF\x00\x00"sv, "\xFF\xFF\x00\x00"sv, "text/plain; charset=utf-16be"sv},
    {"\xFF\xFE\x00\x00"sv, "\xFF\xFF\x00\x00"sv, "text/plain; charset=utf-16le"sv},
    {"\xEF\xBB\xBF\x00"sv, "\xFF\xFF\xFF\x00"sv, "text/plain; charset=utf-8"sv},
    {"\x00\x00\x01\x00"sv, ""sv, "image/x-icon"sv},
    {"\x00\x00\x02\x00"sv, ""sv, "image/x-icon"sv},
    {"BM"sv, ""sv, "image/bmp"sv},
    {"GIF87a"sv, ""sv, "image/gif"sv},
    {"GIF89a"sv, ""sv, "image/gif"sv},
    {"RIFF\x00\x00\x00\x00WEBPVP"sv, "\xFF\xFF\xFF\xFF\x00\x00\x00\x00\xFF\xFF\xFF\xFF\xFF\xFF"sv,
     "image/webp"sv},
    {"\x89PNG\x0D\x0A\x1A\x0A"sv, ""sv, "image/png"sv},
    {"\xFF\xD8\xFF"sv, ""sv, "image/jpeg"sv},
    {".snd"sv, ""sv, "audio/basic"sv},
    {"FORM\x00\x00\x00\x00"
     "AIFF"sv,
     "\xFF\xFF\xFF\xFF\x00\x00\x00\x00\xFF\xFF\xFF\xFF"sv, "audio/aiff"sv},
    {"ID3"sv, ""sv, "audio/mpeg"sv},
    {"OggS\x00"sv, ""sv, "application/ogg"sv},
    {"MThd\x00\x00\x00\x06"sv, ""sv, "audio/midi"sv},
    {"RIFF\x00\x00\x00\x00"
     "AVI "sv,
     "\xFF\xFF\xFF\xFF\x00\x00\x00\x00\xFF\xFF\xFF\xFF"sv, "video/avi"sv},
    {"RIFF\x00\x00\x00\x00WAVE"sv, "\xFF\xFF\xFF\xFF\x00\x00\x00\x00\xFF\xFF\xFF\xFF"sv, "audio/wave"sv},
};

constexpr Signature kTrailingSignatures[] = {
    {"\x1A\x45\xDF\xA3"sv, ""sv, "video/webm"sv},
    // 34 arbitrary bytes, then "LP": an Embedded OpenType font.
    {"\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
     "\x00"
     "\x00\x00\x00\x00\x00\x00\x00\x00LP"sv,
     "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
     "\x00"
     "\x00\x00\x00\x00\x00\x00\x00\x00\xFF\xFF"sv,
     "application/vnd.ms-fontobject"sv},
    {"\x00\x01\x00\x00"sv, ""sv, "font/ttf"sv},
    {"OTTO"sv, ""sv, "font/otf"sv},
    {"ttcf"sv, ""sv, "font/collection"sv},
    {"wOFF"sv, ""sv, "font/woff"sv},
    {"wOF2"sv, ""sv, "font/woff2"sv},
    {"\x1F\x8B\x08"sv, ""sv, "application/x-gzip"sv},
    {"PK\x03\x04"sv, ""sv, "application/zip"sv},
    {"Rar!\x1A\x07\x00"sv, ""sv, "application/x-rar-compressed"sv},
    {"Rar!\x1A\x07\x01\x00"sv, ""sv, "application/x-rar-compressed"sv},
    {"\x00\x61\x73\x6D"sv, ""sv, "application/wasm"sv},
};

bool matches(std::string_view data, const Signature& signature) {
  if (signature.mask.empty()) return startsWith(data, signature.pattern);
  return matchesMasked(data, signature.pattern, signature.mask);
}

}  // namespace

std::string sniffMediaType(std::string_view content) {
  const std::string_view data = content.substr(0, kSniffLength);
  std::size_t firstNonSpace = 0;
  while (firstNonSpace < data.size() && isWhiteSpace(byteAt(data, firstNonSpace))) ++firstNonSpace;
  const std::string_view trimmed = data.substr(firstNonSpace);

  for (const std::string_view tag : kHtmlTags) {
    if (matchesHtml(trimmed, tag)) return "text/html; charset=utf-8";
  }
  if (startsWith(trimmed, "<?xml")) return "text/xml; charset=utf-8";
  for (const Signature& signature : kLeadingSignatures) {
    if (matches(data, signature)) return std::string(signature.type);
  }
  if (isMp4(data)) return "video/mp4";
  for (const Signature& signature : kTrailingSignatures) {
    if (matches(data, signature)) return std::string(signature.type);
  }
  if (looksLikeText(trimmed)) return "text/plain; charset=utf-8";
  return "application/octet-stream";
}

}  // namespace tolva::http
