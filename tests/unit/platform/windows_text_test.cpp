// UTF-8 <-> UTF-16 at the Windows API boundary, and the system's file-type
// registrations as the extension table accepts them.
#include <gtest/gtest.h>

#include "platform/media_types.h"
#include "platform/utf16.h"

namespace tolva::platform {
namespace {

TEST(WindowsText, Utf8ToUtf16) {
  EXPECT_EQ(utf8ToUtf16(""), u"");
  EXPECT_EQ(utf8ToUtf16("C:\\a.md"), u"C:\\a.md");
  EXPECT_EQ(utf8ToUtf16("D:\\문서\\노트.md"), u"D:\\문서\\노트.md");
  // 0x1F600 - 0x10000 = 0xF600; its upper ten bits, 0x3D, give 0xD83D and its lower ten, 0x200,
  // give 0xDE00.
  EXPECT_EQ(utf8ToUtf16("\xF0\x9F\x98\x80"), std::u16string({0xD83D, 0xDE00}));  // U+1F600, a pair
  // The explicit lengths are needed because a string built from a plain literal would stop at the
  // NUL; the conversion must carry all three characters across.
  EXPECT_EQ(utf8ToUtf16(std::string("a\0b", 3)), std::u16string(u"a\0b", 3));
}

// Bad input gives no result at all, not a text with replacement characters. Overlong forms matter
// most for paths: C0 AF would decode to 0x2F, a "/" that a search of the bytes does not find.
TEST(WindowsText, MalformedUtf8IsRefused) {
  const char* cases[] = {
      "\x80",              // stray continuation
      "\xC0\xAF",          // overlong "/"
      "\xE0\x80\xAF",      // overlong "/"
      "\xED\xA0\x80",      // a surrogate
      "\xF4\x90\x80\x80",  // above U+10FFFF
      "\xE4\xB8",          // truncated
      "\xFF",
  };
  for (const char* bytes : cases) EXPECT_FALSE(utf8ToUtf16(bytes).has_value()) << bytes;
}

TEST(WindowsText, Utf16ToUtf8) {
  EXPECT_EQ(utf16ToUtf8(u"노트 메모.md"), "노트 메모.md");
  EXPECT_EQ(utf16ToUtf8(std::u16string({0xD83D, 0xDE00})), "\xF0\x9F\x98\x80");
  // In this direction an unpaired surrogate does not fail the conversion but becomes U+FFFD, the
  // bytes EF BF BD. The expected literal is split because a "b" straight after \xBD would be read
  // as one more hex digit.
  EXPECT_EQ(utf16ToUtf8(std::u16string({u'a', 0xD800, u'b'})),
            "a\xEF\xBF\xBD"
            "b");                                                    // lone high surrogate
  EXPECT_EQ(utf16ToUtf8(std::u16string({0xDC00})), "\xEF\xBF\xBD");  // lone low surrogate
}

// Accepted extensions come back in lower case, and a text type without a charset gains UTF-8 while
// a given charset stays. text/plain is refused for .js but fine for .txt. Line breaks and
// non-ASCII bytes in the type are refused, as is an extension without its dot, without a name or
// with a slash.
TEST(WindowsMediaTypes, RegistrationsAsTheTableTakesThem) {
  const struct {
    const char* extension;
    const char* type;
    const char* expectedExtension;  // null: refused
    const char* expectedType;
  } cases[] = {
      {".woff2", "font/woff2", ".woff2", "font/woff2"},
      {".CSS", "text/css", ".css", "text/css; charset=utf-8"},
      {".xml", "text/xml; charset=utf-16", ".xml", "text/xml; charset=utf-16"},
      {".js", "text/plain", nullptr, nullptr},
      {".JS", "Text/Plain; charset=utf-8", nullptr, nullptr},
      {".js", "application/javascript", ".js", "application/javascript"},
      {".txt", "text/plain", ".txt", "text/plain; charset=utf-8"},
      {".x", "text/html\r\nSet-Cookie: a=b", nullptr, nullptr},
      {".x", "image/\xED\x95\x9C", nullptr, nullptr},
      {".x", "nonsense", nullptr, nullptr},
      {".x", "/png", nullptr, nullptr},
      {".x", "", nullptr, nullptr},
      {"png", "image/png", nullptr, nullptr},
      {".", "image/png", nullptr, nullptr},
      {".a/b", "image/png", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    const std::optional<MediaTypeRegistration> accepted = acceptedRegistration(c.extension, c.type);
    if (c.expectedExtension == nullptr) {
      EXPECT_FALSE(accepted.has_value()) << c.extension << " " << c.type;
      continue;
    }
    // ASSERT and not EXPECT, because the lines below dereference the optional.
    ASSERT_TRUE(accepted.has_value()) << c.extension << " " << c.type;
    EXPECT_EQ(accepted->extension, c.expectedExtension);
    EXPECT_EQ(accepted->type, c.expectedType);
  }
}

TEST(WindowsMediaTypes, NoRegistrationsOutsideWindows) {
#ifndef _WIN32
  EXPECT_FALSE(systemMediaType(".png").has_value());
#endif
}

}  // namespace
}  // namespace tolva::platform
