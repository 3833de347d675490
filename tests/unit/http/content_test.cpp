/*
 * Checks how content is turned into an HTTP response: whole, as one range, as several ranges in a
 * multipart body, or refused. Most tests build a request, run it through a small helper over a
 * fixed 20-byte text and compare status, headers and body. Others pass a reader callback and
 * record its calls, which shows which bytes are fetched and when. Large and multipart answers are
 * not held in the response; they are read later through its streamed body. Headers that steer the
 * decision, such as an entity tag, must be set on the response before the serving call.
 */
#include "http/content.h"

#include <gtest/gtest.h>

#include "http/http_date.h"
#include "support.h"

namespace tolva::http {
namespace {

using testing::headerOr;
using testing::makeRequest;

// Offsets can be read off the text: 0 to 9 are the digits themselves, 10 is 'a' and 19, the last
// one, is 'j'.
constexpr std::string_view kDigits = "0123456789abcdefghij";  // 20 bytes

// 2024-01-02 03:04:05.678 UTC
FileTime sampleTime() {
  // The 678 milliseconds are there on purpose. HTTP dates have whole seconds, so the tests can
  // show that the fraction is dropped both when writing and when comparing.
  return std::chrono::sys_days{std::chrono::year{2024} / 1 / 2} + std::chrono::hours{3} +
         std::chrono::minutes{4} + std::chrono::seconds{5} + std::chrono::milliseconds{678};
}
constexpr const char* kSampleDate = "Tue, 02 Jan 2024 03:04:05 GMT";

// The response may refer to the content instead of copying it, so whatever is passed as content
// must outlive the returned response. The time comes before the content and the name here, unlike
// in serveContent, because tests set it more often.
Response serve(const Request& request, std::optional<FileTime> modified = std::nullopt,
               std::string_view content = kDigits, std::string_view name = "a.txt") {
  Response response;
  serveContent(response, request, name, modified, content);
  return response;
}

TEST(ServeContent, WholeContentWithTypeLengthAndDate) {
  const Response response = serve(makeRequest("GET", "/a.txt"), sampleTime());
  EXPECT_EQ(response.status(), 200);
  EXPECT_EQ(response.body(), kDigits);
  EXPECT_EQ(headerOr(response, "Content-Type"), "text/plain; charset=utf-8");
  EXPECT_EQ(headerOr(response, "Content-Length"), "20");
  EXPECT_EQ(headerOr(response, "Accept-Ranges"), "bytes");
  EXPECT_EQ(headerOr(response, "Last-Modified"), kSampleDate);
  // The content is served as a view, not copied.
  EXPECT_EQ(response.body().data(), kDigits.data());
}

// Each step sets up a conflict with the next source of the type, so the result shows which one
// wins.
TEST(ServeContent, TypeFromHandlerThenExtensionThenSniffing) {
  // Both the .js name and the HTML content would give another type, yet the one already set on the
  // response stays.
  Response preset;
  preset.setHeader("Content-Type", "application/x-custom");
  serveContent(preset, makeRequest("GET", "/x"), "a.js", std::nullopt, "<html>");
  EXPECT_EQ(headerOr(preset, "Content-Type"), "application/x-custom");

  // The extension is matched without regard to case and beats the content, which looks like HTML.
  EXPECT_EQ(headerOr(serve(makeRequest("GET", "/"), std::nullopt, "<html>", "a.JS"), "Content-Type"),
            "text/javascript; charset=utf-8");
  // "woff2x" is not a known extension, although it begins like one, so the content decides.
  EXPECT_EQ(
      headerOr(serve(makeRequest("GET", "/"), std::nullopt, "<html> x", "KaTeX_Main.woff2x"), "Content-Type"),
      "text/html; charset=utf-8");
  // Without an extension, the leading bytes "wOF2" identify the font.
  EXPECT_EQ(headerOr(serve(makeRequest("GET", "/"), std::nullopt, "wOF2\x01\x02", "font"), "Content-Type"),
            "font/woff2");
  // With no modification time given, the header is left out rather than filled with a default.
  EXPECT_FALSE(serve(makeRequest("GET", "/"), std::nullopt).header("Last-Modified"));
}

TEST(ServeContent, SingleRanges) {
  struct Case {
    std::string range;
    std::string body;
    std::string contentRange;
  };
  // Ends are inclusive, so 0-4 is five bytes. A suffix counts from the end: -3 starts at 20 - 3 =
  // 17, and -100 is cut to the whole text but still answers 206. An end past the content, as in
  // 18-1000, becomes 19. Spaces around the numbers are accepted. In the last case 30- lies outside
  // and is dropped, and the one range left is answered plainly, not as multipart.
  const Case cases[] = {
      {"bytes=0-4", "01234", "bytes 0-4/20"},    {"bytes=5-", "56789abcdefghij", "bytes 5-19/20"},
      {"bytes=-3", "hij", "bytes 17-19/20"},     {"bytes=-100", std::string(kDigits), "bytes 0-19/20"},
      {"bytes=18-1000", "ij", "bytes 18-19/20"}, {"bytes= 2 - 3 ", "23", "bytes 2-3/20"},
      {"bytes=19-19", "j", "bytes 19-19/20"},    {"bytes=30-,1-1", "1", "bytes 1-1/20"},
  };
  for (const Case& c : cases) {
    const Response response = serve(makeRequest("GET", "/", {{"Range", c.range}}));
    EXPECT_EQ(response.status(), 206) << c.range;
    EXPECT_EQ(response.body(), c.body) << c.range;
    EXPECT_EQ(headerOr(response, "Content-Range"), c.contentRange) << c.range;
    // The length is that of the range, not of the content: 5 for "bytes=0-4".
    EXPECT_EQ(headerOr(response, "Content-Length"), std::to_string(c.body.size())) << c.range;
  }
}

TEST(ServeContent, UnsatisfiableAndInvalidRanges) {
  for (const std::string range : {"bytes=20-", "bytes=25-30", "bytes=-0", "bytes=20-,30-"}) {
    const Response response = serve(makeRequest("GET", "/", {{"Range", range}}));
    EXPECT_EQ(response.status(), 416) << range;
    EXPECT_EQ(headerOr(response, "Content-Range"), "bytes */20") << range;
    EXPECT_EQ(headerOr(response, "Content-Type"), "text/plain; charset=utf-8");
  }
  // These cannot be parsed, or run backwards like 5-2. The status is also 416, but without a
  // Content-Range, which sets them apart from the ranges above.
  for (const std::string range :
       {"items=0-1", "bytes=5-2", "bytes=a-b", "bytes=1", "bytes=--1", "bytes=-x"}) {
    const Response response = serve(makeRequest("GET", "/", {{"Range", range}}));
    EXPECT_EQ(response.status(), 416) << range;
    EXPECT_FALSE(response.header("Content-Range")) << range;
  }
  // Empty content ignores ranges rather than refusing them.
  EXPECT_EQ(serve(makeRequest("GET", "/", {{"Range", "bytes=0-5"}}), std::nullopt, "").status(), 200);
  // A suffix range on empty content is ignored in the same way as one with a start.
  EXPECT_EQ(serve(makeRequest("GET", "/", {{"Range", "bytes=-5"}}), std::nullopt, "").status(), 200);
}

TEST(ServeContent, RangesAddingUpBeyondTheSizeSendEverything) {
  // The ranges cover 16 and 15 bytes, 31 in total for a content of 20, so sending everything once
  // is cheaper. They also overlap in bytes 5 to 15.
  const Response response = serve(makeRequest("GET", "/", {{"Range", "bytes=0-15,5-19"}}));
  EXPECT_EQ(response.status(), 200);
  EXPECT_EQ(response.body(), kDigits);
}

// The body as the connection sends it: read piece by piece when streamed.
std::string sentBody(const Response& response, std::uint64_t piece = 7) {
  if (!response.streamedBody()) return std::string(response.body());
  std::string body;
  // The last piece is cut to what remains: a length of 20 in pieces of 7 is read as 7, 7 and 6.
  for (std::uint64_t offset = 0; offset < response.streamedBody()->length; offset += piece) {
    const auto bytes =
        response.streamedBody()->read(offset, std::min(piece, response.streamedBody()->length - offset));
    // A failed read returns a text no expected body contains, so the caller's comparison fails and
    // shows the cause.
    if (!bytes) return "<read failed>";
    body += *bytes;
  }
  return body;
}

TEST(ServeContent, SeveralRangesAnswerMultipart) {
  // Mixes the three spellings, with and without a space after the comma. The parts are "01", "abc"
  // and "ij".
  const Response response = serve(makeRequest("GET", "/", {{"Range", "bytes=0-1, 10-12,-2"}}));
  ASSERT_EQ(response.status(), 206);
  const std::string type = headerOr(response, "Content-Type");
  const std::string prefix = "multipart/byteranges; boundary=";
  // Must stop the test on failure, because taking the substring after the prefix below would throw
  // for a shorter type.
  ASSERT_EQ(type.substr(0, prefix.size()), prefix);
  const std::string boundary = type.substr(prefix.size());
  EXPECT_EQ(boundary.size(), 60u);
  // The first delimiter has no line break before it, the later ones do, and the closing one ends
  // in two extra dashes. Each part repeats the content's own type, since the response's type now
  // describes the multipart body.
  const std::string expected =
      "--" + boundary +
      "\r\nContent-Range: bytes 0-1/20\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n01"
      "\r\n--" +
      boundary +
      "\r\nContent-Range: bytes 10-12/20\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nabc"
      "\r\n--" +
      boundary +
      "\r\nContent-Range: bytes 18-19/20\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nij"
      "\r\n--" +
      boundary + "--\r\n";
  // The parts are read while they are sent, in pieces of any size.
  ASSERT_TRUE(response.streamedBody());
  // Pieces of 1 split every header and delimiter, while 4096 takes the whole body in one read. The
  // result must not depend on where the cuts fall.
  for (const std::uint64_t piece : {1, 7, 64, 4096}) EXPECT_EQ(sentBody(response, piece), expected) << piece;
  // Counts delimiters and part headers too, not just the seven content bytes, and is known before
  // anything has been read.
  EXPECT_EQ(headerOr(response, "Content-Length"), std::to_string(expected.size()));
  // Every answer draws a new boundary.
  const Response again = serve(makeRequest("GET", "/", {{"Range", "bytes=0-1,3-4"}}));
  // The boundary is the only part of the type that can differ between the two answers.
  EXPECT_NE(headerOr(again, "Content-Type"), type);
}

// Only the bytes of a range are read, when its part is sent: a reader over
// two GiB of content sees reads of the pieces asked for, nothing more.
TEST(ServeReadableContent, MultipartReadsOnlyThePartsBeingSent) {
  constexpr std::uint64_t kGiB = 1ull << 30;
  std::uint64_t largestRead = 0;
  // Makes up content on demand instead of holding two GiB: offset >> 30 is 0 in the first GiB and
  // 1 in the second, so the bytes are 'a' and then 'b'.
  const ContentReader reader = [&](std::uint64_t offset, std::uint64_t length) -> std::optional<std::string> {
    largestRead = std::max(largestRead, length);
    return std::string(length, static_cast<char>('a' + (offset >> 30)));
  };
  Response response;
  // The two ranges meet without overlapping and add up to exactly the content size, not beyond it,
  // so they still get a multipart answer.
  serveReadableContent(response,
                       makeRequest("GET", "/", {{"Range", "bytes=0-1073741823,1073741824-2147483647"}}),
                       "big.txt", std::nullopt, 2 * kGiB, reader);
  ASSERT_EQ(response.status(), 206);
  ASSERT_TRUE(response.streamedBody());
  // The excess over two GiB is the delimiters and part headers.
  EXPECT_GT(response.streamedBody()->length, 2 * kGiB);
  // Building the response must not call the reader, as everything in it follows from the ranges
  // and the size.
  EXPECT_EQ(largestRead, 0u);
  // 300 bytes are enough to pass the first delimiter and its headers and end inside the content,
  // hence the 'a' at the back.
  const auto start = response.streamedBody()->read(0, 300);
  ASSERT_TRUE(start);
  EXPECT_NE(start->find("Content-Range: bytes 0-1073741823/2147483648\r\n"), std::string::npos);
  EXPECT_EQ(start->back(), 'a');
  // The closing delimiter takes 4 + 60 + 4 = 68 bytes, so the last 100 begin with 32 bytes of the
  // second part.
  const auto end = response.streamedBody()->read(response.streamedBody()->length - 100, 100);
  ASSERT_TRUE(end);
  EXPECT_EQ(end->substr(0, 10), "bbbbbbbbbb");
  // No read of the content may be larger than the largest piece requested.
  EXPECT_LE(largestRead, 300u);
}

TEST(ServeContent, ManyOrOverlappingRangesGetTheWholeContent) {
  std::string hundred = "bytes=";
  // Builds "bytes=0-0,1-1,...,99-99", with a comma before each range but the first.
  for (int i = 0; i < 100; ++i) hundred += (i ? "," : "") + std::to_string(i) + "-" + std::to_string(i);
  const std::string content(200, 'x');
  // One hundred ranges are still served one by one.
  EXPECT_EQ(serve(makeRequest("GET", "/", {{"Range", hundred}}), std::nullopt, content).status(), 206);
  // The first case is range number 101. The next shares only byte 5, and the one after it overlaps
  // in 10 to 15 although the ranges are out of order. Both stay far below the 200 bytes of
  // content, so it is the overlap that counts, not the sum.
  for (const std::string& range : {hundred + ",150-150", std::string("bytes=0-5,5-9"),
                                   std::string("bytes=10-20,0-15"), std::string("bytes=0-,0-")}) {
    const Response response = serve(makeRequest("GET", "/", {{"Range", range}}), std::nullopt, content);
    EXPECT_EQ(response.status(), 200) << range.substr(0, 30);
    EXPECT_EQ(response.body(), content);
  }
  // Ranges that touch without overlapping are fine.
  EXPECT_EQ(serve(makeRequest("GET", "/", {{"Range", "bytes=0-4,5-9"}})).status(), 206);
}

TEST(ServeContent, HeadKeepsTheLengthWithoutBody) {
  const Response response = serve(makeRequest("HEAD", "/"));
  EXPECT_EQ(response.status(), 200);
  EXPECT_EQ(response.body(), "");
  EXPECT_EQ(headerOr(response, "Content-Length"), "20");
}

TEST(ServeContent, ModificationConditionals) {
  const FileTime time = sampleTime();
  struct Case {
    std::string method;
    std::string header;
    std::string value;
    int status;
  };
  // The sample date gives 304 although the content is 678 milliseconds newer, because only whole
  // seconds are compared. One second earlier gives 200. The two older date formats work as well,
  // and an unreadable date is ignored. If-Modified-Since has no effect on POST, whereas
  // If-Unmodified-Since does.
  const Case cases[] = {
      {"GET", "If-Modified-Since", kSampleDate, 304},
      {"HEAD", "If-Modified-Since", kSampleDate, 304},
      {"GET", "If-Modified-Since", "Tue, 02 Jan 2024 03:04:06 GMT", 304},
      {"GET", "If-Modified-Since", "Tue, 02 Jan 2024 03:04:04 GMT", 200},
      {"GET", "If-Modified-Since", "Tuesday, 02-Jan-24 03:04:05 GMT", 304},
      {"GET", "If-Modified-Since", "Tue Jan  2 03:04:05 2024", 304},
      {"GET", "If-Modified-Since", "not a date", 200},
      {"POST", "If-Modified-Since", kSampleDate, 200},
      {"GET", "If-Unmodified-Since", "Tue, 02 Jan 2024 03:04:04 GMT", 412},
      {"POST", "If-Unmodified-Since", "Tue, 02 Jan 2024 03:04:04 GMT", 412},
      {"GET", "If-Unmodified-Since", kSampleDate, 200},
  };
  for (const Case& c : cases) {
    const Response response = serve(makeRequest(c.method, "/", {{c.header, c.value}}), time);
    EXPECT_EQ(response.status(), c.status) << c.method << " " << c.header << ": " << c.value;
    // A 304 has no body, so the headers describing one are removed, while the modification time
    // stays.
    if (c.status == 304) {
      EXPECT_FALSE(response.header("Content-Type"));
      EXPECT_FALSE(response.header("Content-Length"));
      EXPECT_EQ(response.body(), "");
      EXPECT_EQ(headerOr(response, "Last-Modified"), kSampleDate);
    }
  }
  // Without a time, dates are not compared.
  EXPECT_EQ(serve(makeRequest("GET", "/", {{"If-Modified-Since", kSampleDate}})).status(), 200);
}

TEST(ServeContent, EntityTagConditionals) {
  struct Case {
    std::string method;
    std::string header;
    std::string value;
    int status;
  };
  // If-None-Match accepts a weak tag as equal, but If-Match does not: W/"v1" gives 304 in one and
  // 412 in the other. A match in If-None-Match means "not modified" for GET and a failed
  // precondition for POST.
  const Case cases[] = {
      {"GET", "If-None-Match", "\"v1\"", 304},
      {"GET", "If-None-Match", "W/\"v1\"", 304},
      {"GET", "If-None-Match", "\"x\", \"v1\"", 304},
      {"GET", "If-None-Match", "*", 304},
      {"GET", "If-None-Match", "\"v2\"", 200},
      {"POST", "If-None-Match", "\"v1\"", 412},
      {"GET", "If-Match", "\"v1\"", 200},
      {"GET", "If-Match", "*", 200},
      {"GET", "If-Match", "\"v2\"", 412},
      {"GET", "If-Match", "W/\"v1\"", 412},
  };
  for (const Case& c : cases) {
    Response response;
    // The tag has to be on the response before the call, since that is where serveContent finds
    // it.
    response.setHeader("Etag", "\"v1\"");
    serveContent(response, makeRequest(c.method, "/", {{c.header, c.value}}), "a.txt", sampleTime(), kDigits);
    EXPECT_EQ(response.status(), c.status) << c.method << " " << c.header << ": " << c.value;
  }
}

TEST(ServeContent, IfRangeWithDateOrTag) {
  // Returns just the status, which tells the outcome: 206 if the range was honoured, 200 if the
  // whole content was sent.
  const auto ranged = [](std::string ifRange, bool withTag) {
    Response response;
    if (withTag) response.setHeader("Etag", "\"v1\"");
    serveContent(response, makeRequest("GET", "/", {{"Range", "bytes=0-1"}, {"If-Range", ifRange}}), "a.txt",
                 sampleTime(), kDigits);
    return response.status();
  };
  EXPECT_EQ(ranged(kSampleDate, false), 206);
  // The date has to be equal. A later one, which would satisfy If-Modified-Since, does not do
  // here.
  EXPECT_EQ(ranged("Tue, 02 Jan 2024 03:04:06 GMT", false), 200);
  EXPECT_EQ(ranged("\"v1\"", true), 206);
  EXPECT_EQ(ranged("\"v2\"", true), 200);
  // A weak tag does not promise identical bytes, so joining a range to an older copy could corrupt
  // it.
  EXPECT_EQ(ranged("W/\"v1\"", true), 200);
  EXPECT_EQ(ranged("garbage", false), 200);
}

TEST(ServeContent, RangeErrorsDropCachingHeaders) {
  Response response;
  // Set as for a file that never changes. If it stayed on the 416, a cache could keep the error
  // for 31536000 seconds, which is 365 days.
  response.setHeader("Cache-Control", "public, max-age=31536000, immutable");
  serveContent(response, makeRequest("GET", "/", {{"Range", "bytes=99-"}}), "a.txt", std::nullopt, kDigits);
  EXPECT_EQ(response.status(), 416);
  EXPECT_FALSE(response.header("Cache-Control"));
  EXPECT_EQ(response.body(), "invalid range: failed to overlap\n");
}

TEST(ServeReadableContent, ReadsOnlyWhatIsNeeded) {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> reads;
  const ContentReader reader = [&](std::uint64_t offset, std::uint64_t length) -> std::optional<std::string> {
    reads.emplace_back(offset, length);
    return std::string(kDigits.substr(offset, length));
  };
  Response ranged;
  // Bytes 4 to 6 become one read at offset 4 with length 6 - 4 + 1 = 3.
  serveReadableContent(ranged, makeRequest("GET", "/", {{"Range", "bytes=4-6"}}), "a.txt", std::nullopt, 20,
                       reader);
  EXPECT_EQ(ranged.body(), "456");
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_EQ(reads[0], std::make_pair(std::uint64_t{4}, std::uint64_t{3}));

  reads.clear();
  Response head;
  serveReadableContent(head, makeRequest("HEAD", "/"), "a.txt", std::nullopt, 20, reader);
  // The length of a HEAD answer comes from the size argument, so the reader is not needed.
  EXPECT_TRUE(reads.empty());
  EXPECT_EQ(headerOr(head, "Content-Length"), "20");

  Response failing;
  // A reader that returns nothing reports a failed read, which becomes a 500 instead of an empty
  // 200.
  serveReadableContent(failing, makeRequest("GET", "/"), "a.txt", std::nullopt, 20,
                       [](std::uint64_t, std::uint64_t) { return std::optional<std::string>(); });
  EXPECT_EQ(failing.status(), 500);
}

TEST(HttpDate, FormatsAndParses) {
  EXPECT_EQ(formatHttpDate(sampleTime()), kSampleDate);
  EXPECT_EQ(formatHttpDate(FileTime{}), "Thu, 01 Jan 1970 00:00:00 GMT");
  const auto parsed = parseHttpDate(kSampleDate);
  ASSERT_TRUE(parsed);
  // Parsing can only restore whole seconds, so the expected time is rounded down first.
  EXPECT_EQ(*parsed, std::chrono::floor<std::chrono::seconds>(sampleTime()));
  // The day may be padded with a space, unpadded or padded with a zero, but a third space before
  // it is refused.
  for (const char* asctime :
       {"Tue Jan  2 03:04:05 2024", "Tue Jan 2 03:04:05 2024", "Tue Jan 02 03:04:05 2024"}) {
    EXPECT_EQ(parseHttpDate(asctime), parsed) << asctime;
  }
  EXPECT_FALSE(parseHttpDate("Tue Jan   2 03:04:05 2024"));
  // Covers a missing zone, an impossible day, month and hour, and text after a complete date.
  for (const char* bad :
       {"", "Tue, 02 Jan 2024 03:04:05", "Tue, 32 Jan 2024 03:04:05 GMT", "Tue, 02 Foo 2024 03:04:05 GMT",
        "Tue, 02 Jan 2024 25:04:05 GMT", "Tue, 02 Jan 2024 03:04:05 GMT x"}) {
    EXPECT_FALSE(parseHttpDate(bad)) << bad;
  }
}

}  // namespace
}  // namespace tolva::http

namespace tolva::http {
namespace {

TEST(ServeOwnedContent, RangesAndWholeContent) {
  Response whole;
  // The string is a temporary that is gone when the body is checked, so the response has to keep
  // the bytes itself. The explicit length gives the size of the binary data.
  serveOwnedContent(whole, testing::makeRequest("GET", "/"), "a.bin", std::nullopt,
                    std::string("\x01\x02\x03", 3));
  EXPECT_EQ(whole.body(), "\x01\x02\x03");
  EXPECT_EQ(testing::headerOr(whole, "Content-Type"), "application/octet-stream");
  Response part;
  serveOwnedContent(part, testing::makeRequest("GET", "/", {{"Range", "bytes=1-1"}}), "a.txt", std::nullopt,
                    "xyz");
  EXPECT_EQ(part.status(), 206);
  EXPECT_EQ(part.body(), "y");
}

TEST(ServeReadableContent, LargeAnswersAreStreamed) {
  // 5 MiB is enough for a single range to be streamed, while the 3-byte range in the earlier test
  // was put into the body directly.
  const std::string big(5u << 20, 'z');
  const ContentReader reader = [&](std::uint64_t offset, std::uint64_t length) -> std::optional<std::string> {
    return big.substr(offset, length);
  };
  Response response;
  serveReadableContent(response, testing::makeRequest("GET", "/", {{"Range", "bytes=10-"}}), "big.txt",
                       std::nullopt, big.size(), reader);
  EXPECT_EQ(response.status(), 206);
  ASSERT_TRUE(response.streamedBody());
  // From offset 10 to the end, 5242880 - 10 = 5242870 bytes are left.
  EXPECT_EQ(response.streamedBody()->length, big.size() - 10);
  EXPECT_EQ(testing::headerOr(response, "Content-Length"), std::to_string(big.size() - 10));
  EXPECT_EQ(response.streamedBody()->read(0, 3), "zzz");
  // Setting a plain body drops the stream, so a response never carries both.
  response.setBody("replaced");
  EXPECT_FALSE(response.streamedBody());
}

}  // namespace
}  // namespace tolva::http
