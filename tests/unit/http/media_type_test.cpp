/*
 * Checks the two ways of finding a media type, by file extension and by looking at the content,
 * along with the helper that takes the extension from a path. The extension lookup yields no value
 * for an unknown extension, whereas sniffing gives a type for every sample here, down to plain
 * text or application/octet-stream.
 */
#include "http/media_type.h"

#include <gtest/gtest.h>

namespace tolva::http {
namespace {

TEST(MediaType, ByExtension) {
  // Lookup ignores case and needs the leading dot, so .HTM is found but html is not. Markdown has
  // no entry on purpose: callers can tell an unknown extension from a known one and sniff instead.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {".html", "text/html; charset=utf-8"},
      {".HTM", "text/html; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".json", "application/json"},
      {".svg", "image/svg+xml"},
      {".PNG", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".avif", "image/avif"},
      {".ico", "image/x-icon"},
      {".pdf", "application/pdf"},
      {".wasm", "application/wasm"},
      {".xml", "text/xml; charset=utf-8"},
      {".txt", "text/plain; charset=utf-8"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".ttf", "font/ttf"},
      {".otf", "font/otf"},
      {".mp4", "video/mp4"},
      {".webm", "video/webm"},
      {".mp3", "audio/mpeg"},
      {".wav", "audio/wav"},
      {".ogg", "audio/ogg"},
      {".md", std::nullopt},
      {".markdown", std::nullopt},
      {"", std::nullopt},
      {".", std::nullopt},
      {"html", std::nullopt},
  };
  for (const auto& [extension, type] : cases) {
    EXPECT_EQ(mediaTypeByExtension(extension), type) << extension;
  }
}

TEST(MediaType, ExtensionOf) {
  EXPECT_EQ(extensionOf("a/b.c/file.tar.gz"), ".gz");
  // The dot belongs to a folder name, so it does not count; only the last path component is
  // searched.
  EXPECT_EQ(extensionOf("a.b/file"), "");
  EXPECT_EQ(extensionOf("file."), ".");
  // A leading dot is treated like any other, so the whole name is the extension.
  EXPECT_EQ(extensionOf(".hidden"), ".hidden");
  EXPECT_EQ(extensionOf(""), "");
}

TEST(MediaType, Sniffing) {
  using namespace std::string_literals;
  // Samples with NUL bytes need the s suffix, or the string would end at the first one. Some
  // literals are split in two because a hex escape takes in every hex digit after it: \x18
  // followed directly by ftyp would swallow the f. HTML needs a known tag that is properly ended,
  // so <p> counts while <br/> and the unfinished <html do not. Control byte 0x01 makes content
  // binary, but 0x1B does not.
  const std::pair<std::string, std::string> cases[] = {
      {"", "text/plain; charset=utf-8"},
      {"# Title\n\nSome *Markdown*.\n", "text/plain; charset=utf-8"},
      {"\xED\x95\x9C\xEA\xB8\x80", "text/plain; charset=utf-8"},
      {"  \n<!DOCTYPE html>\n<p>", "text/html; charset=utf-8"},
      {"<HtMl><body>", "text/html; charset=utf-8"},
      {"<p>para", "text/html; charset=utf-8"},
      {"<br/>", "text/plain; charset=utf-8"},
      {"<!-- c -->", "text/html; charset=utf-8"},
      {"<html", "text/plain; charset=utf-8"},
      {"\t<?xml version=\"1.0\"?>", "text/xml; charset=utf-8"},
      {"%PDF-1.7", "application/pdf"},
      {"%!PS-Adobe-3.0", "application/postscript"},
      {"\xFE\xFF\x00h"s, "text/plain; charset=utf-16be"},
      {"\xFF\xFEh\x00"s, "text/plain; charset=utf-16le"},
      {"\xEF\xBB\xBFtext", "text/plain; charset=utf-8"},
      {"GIF87a...", "image/gif"},
      {"GIF89a...", "image/gif"},
      {"\x89PNG\r\n\x1A\n\0\0"s, "image/png"},
      {"\xFF\xD8\xFF\xE0", "image/jpeg"},
      {"BM\x01\x02", "image/bmp"},
      {"RIFF\x10\0\0\0WEBPVP8 "s, "image/webp"},
      {"\0\0\1\0\1\0"s, "image/x-icon"},
      {"RIFF\x10\0\0\0WAVEfmt "s, "audio/wave"},
      {"RIFF\x10\0\0\0"
       "AVI LIST"s,
       "video/avi"},
      {"OggS\0\2"s, "application/ogg"},
      {"MThd\0\0\0\6\0\1"s, "audio/midi"},
      {"ID3\3\0"s, "audio/mpeg"},
      {"\0\0\0\x18"
       "ftypmp42\0\0\0\0isommp42"s,
       "video/mp4"},
      {"\0\0\0\x14"
       "ftypisom\0\0\0\0isom"s,
       "application/octet-stream"},
      {"\x1A\x45\xDF\xA3\x01", "video/webm"},
      {"wOFF\0\1\0\0"s, "font/woff"},
      {"wOF2\0\1\0\0"s, "font/woff2"},
      {"\0\1\0\0\0\x10"s, "font/ttf"},
      {"OTTO\0\x10"s, "font/otf"},
      {"ttcf\0\1"s, "font/collection"},
      {"PK\3\4\x14\0"s, "application/zip"},
      {"\x1F\x8B\x08\0"s, "application/x-gzip"},
      {"Rar!\x1A\x07\x00"s, "application/x-rar-compressed"},
      {"Rar!\x1A\x07\x01\x00"s, "application/x-rar-compressed"},
      {"\0asm\1\0\0\0"s, "application/wasm"},
      {"text\x01with control", "application/octet-stream"},
      {"\x1Btext", "text/plain; charset=utf-8"},
  };
  for (const auto& [content, type] : cases) {
    EXPECT_EQ(sniffMediaType(content), type) << content;
  }
}

TEST(MediaType, SniffingLooksAtTheFirst512BytesOnly) {
  // The control byte sits at index 512, just outside the window, and is ignored. On the next line
  // it sits at index 511, the last byte looked at, and turns the result binary.
  EXPECT_EQ(sniffMediaType(std::string(512, 'a') + '\x01'), "text/plain; charset=utf-8");
  EXPECT_EQ(sniffMediaType(std::string(511, 'a') + '\x01'), "application/octet-stream");
}

}  // namespace
}  // namespace tolva::http
