#pragma once
// Decoding of document files into UTF-8. Korean Windows systems save Markdown
// as UTF-8 (with or without a byte order mark), as UTF-16 with a byte order
// mark, or in the legacy code page 949; all of them become UTF-8 here.

#include <string>
#include <string_view>

namespace tolva::text {

// Turns the raw bytes of a document into UTF-8. Never fails; in order:
// a UTF-16 byte order mark (FF FE little-endian, FE FF big-endian) wins and
// the rest is decoded as UTF-16; otherwise a UTF-8 byte order mark is dropped
// when the input has at least 3 bytes; valid UTF-8 is returned unchanged;
// anything else is decoded as EUC-KR. Undecodable input becomes U+FFFD.
std::string decodeText(std::string_view bytes);
// The same, keeping the bytes' storage when they are the text already
// (UTF-8), so a large document is not copied.
std::string decodeText(std::string&& bytes);

// UTF-16 without a byte order mark to UTF-8: surrogate pairs are combined,
// unpaired surrogates and a trailing odd byte become U+FFFD.
std::string decodeUtf16(std::string_view bytes, bool bigEndian);

// The EUC-KR decoder of the WHATWG Encoding Standard (the Unified Hangul Code
// range of code page 949). A pair missing from the index becomes U+FFFD; if
// its second byte is ASCII, that byte is then decoded on its own.
std::string decodeEucKr(std::string_view bytes);

}  // namespace tolva::text
