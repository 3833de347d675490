/*
 * Checks the page built around a converted document: its headers, the values filled into the
 * template, and the two ways its body is delivered. A shell is created once from the embedded
 * template with a nonce, a token and a converter, and then renders requests into responses. Short
 * sources give a whole body; from a size limit on, the response holds a producer that converts
 * while it writes to a sink. Most tests go through helpers that gather either kind into one
 * string, so the same expectations fit both. The template parser and the nonce's encoding are
 * tested on their own at the end.
 */
#include "server/page.h"

#include <gtest/gtest.h>

#include <regex>

#include "server/embedded_files.h"
#include "server/server.h"

namespace tolva::server {
namespace {

// Nonce and token differ, so one written in the other's place is noticed.
const std::string kNonce = "0123456789abcdef0123456789abcdef";
const std::string kToken = "fedcba9876543210fedcba9876543210";

// The last parameter is the source size from which pages are streamed; tests pass a tiny one to
// get a streamed page from a few bytes.
PageShell makeShell(MarkdownConverter converter, std::size_t streamFrom = kStreamedPageBytes) {
  std::string error;
  std::optional<PageShell> shell = PageShell::create(*findEmbeddedFile("web/page.html"), kNonce, kToken,
                                                     std::move(converter), error, streamFrom);
  EXPECT_TRUE(shell.has_value()) << error;
  return std::move(*shell);
}

// Each sheet is a recognisable CSS comment, so a test can tell which one landed in which style
// element.
const StyleSheets kSheets{"/*base*/", "/*light*/", "/*dark*/"};

// The page's body, whole or produced in pieces (gathered here).
std::string bodyOf(http::Response& response, int* pieces = nullptr) {
  // Calling the producer is what runs the conversion of a streamed page, so its result can be
  // looked at only after this. The sink's true asks for more.
  if (!response.producedBody()) return std::string(response.body());
  std::string body;
  response.producedBody()([&](std::string_view piece) {
    body += piece;
    if (pieces != nullptr) ++*pieces;
    return true;
  });
  return body;
}

// Takes the response from the caller, who can then check status and headers beside the returned
// body.
std::string render(const PageShell& shell, const std::string& path, const std::string& title,
                   const std::string& theme, http::Response& response, std::string markdown = "# x") {
  shell.render(response, PageRequest{path, title, "12-34", std::move(markdown), theme, kSheets});
  return bodyOf(response);
}

// Writes the source in a paragraph, in two pieces when handed a sink.
const MarkdownConverter echoConverter = [](std::string_view source, std::string& out,
                                           const HtmlSink* sink) -> markdown::ConvertResult {
  const std::string html = "<p>" + std::string(source) + "</p>";
  // The cut after two bytes falls inside the <p> tag, so the page comes out right only if pieces
  // are joined with nothing between them. A false from the sink ends the conversion before the
  // second piece.
  if (sink == nullptr) {
    out += html;
  } else if (!(*sink)(html.substr(0, 2)) || !(*sink)(html.substr(2))) {
    return markdown::ConvertResult::failed("closed");
  }
  return markdown::ConvertResult::done();
};

TEST(Page, HeadersAndNonceEverywhere) {
  const PageShell shell = makeShell(echoConverter);
  http::Response response;
  const std::string page = render(shell, "/", "a.md", "auto", response);
  EXPECT_EQ(response.status(), 200);
  EXPECT_EQ(response.header("Content-Type").value_or(""), "text/html; charset=utf-8");
  EXPECT_EQ(response.header("Cache-Control").value_or(""), "no-store");
  EXPECT_EQ(response.header("X-Content-Type-Options").value_or(""), "nosniff");
  // Compared as a whole, so any added or loosened directive fails here.
  EXPECT_EQ(response.header("Content-Security-Policy").value_or(""),
            "default-src 'none'; img-src 'self' data: blob:; media-src 'self' data: blob:; font-src 'self' "
            "data:; style-src 'self' 'unsafe-inline'; script-src 'nonce-" +
                kNonce + "'; connect-src 'self'; base-uri 'none'; form-action 'none'");
  EXPECT_EQ(response.header("X-Frame-Options").value_or(""), "DENY");
  std::size_t scripts = 0;
  // The policy lets scripts run by nonce only, so a script tag without it would be dead in the
  // browser. The nonce must be the tag's first attribute for this comparison to hold.
  for (std::size_t at = page.find("<script"); at != std::string::npos; at = page.find("<script", at + 1)) {
    ++scripts;
    const std::string prefix = "<script nonce=\"" + kNonce + "\"";
    EXPECT_EQ(page.compare(at, prefix.size(), prefix), 0) << page.substr(at, 60);
  }
  // The configuration and the page script; the page script fetches the
  // math and diagram libraries when the page has something for them.
  EXPECT_EQ(scripts, 2u);
  EXPECT_NE(page.find("<article class=\"markdown-body\"><p># x</p></article>"), std::string::npos);
  EXPECT_NE(page.find("<style>/*base*/</style>"), std::string::npos);
  EXPECT_NE(page.find("id=\"open-file\""), std::string::npos);
  EXPECT_NE(page.find("<title>a.md · tolva</title>"), std::string::npos);
}

TEST(Page, RemoteImagesOnlyWhenAskedFor) {
  const PageShell shell = makeShell(echoConverter);
  for (const ImageSources images : {ImageSources::local, ImageSources::remote}) {
    http::Response response;
    PageRequest request{"/", "t", "12-34", "# x", "auto", kSheets, images};
    shell.render(response, std::move(request));
    const std::string policy(response.header("Content-Security-Policy").value_or(""));
    // The closing semicolon matters: without it the local list would also be found at the start of
    // the remote one.
    const std::string expected = images == ImageSources::remote ? "img-src 'self' data: blob: https: http:;"
                                                                : "img-src 'self' data: blob:;";
    EXPECT_NE(policy.find(expected), std::string::npos) << policy;
    // Nothing else widens: media, fonts and connections stay the viewer's own.
    EXPECT_NE(policy.find("media-src 'self' data: blob:; font-src 'self' data:;"), std::string::npos)
        << policy;
    EXPECT_NE(policy.find("connect-src 'self';"), std::string::npos) << policy;
  }
}

TEST(Page, ImageSourcesFromTheQuery) {
  // Names and values are compared exactly after percent decoding: %72emote is remote, Remote is
  // not. Of a repeated parameter the first counts, for images as for doc. A doc parameter is
  // optional, but when present it must be the opening's number as written, so 03 does not stand
  // for 3.
  const struct {
    const char* query;
    ImageSources images;
  } cases[] = {
      {"", ImageSources::local},
      {"images=remote", ImageSources::remote},
      {"x=1&images=remote", ImageSources::remote},
      {"images=Remote", ImageSources::local},
      {"images=", ImageSources::local},
      {"images", ImageSources::local},
      {"text", ImageSources::local},
      {"images=local&images=remote", ImageSources::local},
      {"images=%72emote", ImageSources::remote},
      // Made for the current document (opening 3), or for an earlier one.
      {"images=remote&doc=3", ImageSources::remote},
      {"doc=3&images=remote", ImageSources::remote},
      {"images=remote&doc=2", ImageSources::local},
      {"images=remote&doc=", ImageSources::local},
      {"images=remote&doc=03", ImageSources::local},
      {"images=remote&doc=3&doc=2", ImageSources::remote},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(imageSourcesOf(c.query, 3), c.images) << c.query;
  }
}

TEST(Page, ThemeChoosesTheMediaOfBothSheets) {
  const PageShell shell = makeShell(echoConverter);
  // Both sheets are in the page whatever the theme; only their media attributes decide which one
  // applies. An unknown theme such as "Dark" gets the media and icon of auto, while the
  // configuration still carries the word as it was given.
  const struct {
    const char* theme;
    const char* light;
    const char* dark;
    const char* icon;
  } cases[] = {
      {"dark", "not all", "all", "dark"},
      {"light", "all", "not all", "light"},
      {"auto", "(prefers-color-scheme: light)", "(prefers-color-scheme: dark)", "auto"},
      {"Dark", "(prefers-color-scheme: light)", "(prefers-color-scheme: dark)", "auto"},
  };
  for (const auto& c : cases) {
    http::Response response;
    const std::string page = render(shell, "/", "t", c.theme, response);
    EXPECT_NE(page.find("<style id=\"css-light\" media=\"" + std::string(c.light) + "\">/*light*/</style>"),
              std::string::npos)
        << c.theme;
    EXPECT_NE(page.find("<style id=\"css-dark\" media=\"" + std::string(c.dark) + "\">/*dark*/</style>"),
              std::string::npos)
        << c.theme;
    EXPECT_NE(page.find("\"theme\": \"" + std::string(c.theme) + "\""), std::string::npos) << c.theme;
    EXPECT_NE(page.find("data-icon=\"" + std::string(c.icon) + "\""), std::string::npos) << c.theme;
  }
}

// The endpoint token reaches the page script through the configuration
// only; the document's opening number beside it.
TEST(Page, ConfigurationCarriesTheEndpointToken) {
  const PageShell shell = makeShell(echoConverter);
  http::Response response;
  const std::string page = render(shell, "/", "t", "auto", response);
  EXPECT_NE(page.find("\"token\": \"" + kToken + "\", \"opening\": 0};</script>"), std::string::npos);
  // First and last occurrence being the same place proves that the token stands in the page once.
  EXPECT_EQ(page.find(kToken), page.rfind(kToken));
}

TEST(Page, ValuesAreEscapedForTheirPlace) {
  const PageShell shell = makeShell(echoConverter);
  http::Response response;
  const std::string page =
      render(shell, "/a\"</script><script>alert(1)</script>&\xE2\x80\xA8.md", "<b>&\"'+\n", "auto", response);
  EXPECT_NE(page.find("<title>&lt;b&gt;&amp;&#34;&#39;&#43;\n · tolva</title>"), std::string::npos);
  EXPECT_NE(
      page.find("\"path\": \"/a\\\"\\u003c/script\\u003e\\u003cscript\\u003ealert(1)\\u003c/script\\u003e"
                "\\u0026\\u2028.md\""),
      std::string::npos);
  EXPECT_EQ(page.find("alert(1)</script>"), std::string::npos);
}

TEST(Page, ConversionErrorBecomesTheErrorFragment) {
  const PageShell shell =
      makeShell([](std::string_view, std::string& out, const HtmlSink*) -> markdown::ConvertResult {
        // Output written before the failure is discarded, as nothing of a whole page has been sent
        // yet. The error takes the document's place and the status stays 200.
        out += "partial";
        return markdown::ConvertResult::failed("bad <input> & \"more\"");
      });
  http::Response response;
  const std::string page = render(shell, "/", "t", "auto", response);
  EXPECT_EQ(response.status(), 200);
  EXPECT_NE(page.find("<article class=\"markdown-body\"><h1>렌더링 오류</h1><pre>bad &lt;input&gt; &amp; "
                      "&#34;more&#34;</pre></article>"),
            std::string::npos);
  EXPECT_EQ(page.find("partial"), std::string::npos);
}

TEST(Page, LargeDocumentsArePagesSentWhileConverted) {
  const PageShell whole = makeShell(echoConverter);
  // With the limit at 8, the 17 bytes of the long source are streamed and the 7 bytes of "# short"
  // are not.
  const PageShell streamed = makeShell(echoConverter, 8);
  const std::string large = "# a long document";
  http::Response once;
  const std::string expected = render(whole, "/", "t", "dark", once, large);
  http::Response response;
  // Rendered without the helper, so that the producer can be checked before it is run.
  streamed.render(response, PageRequest{"/", "t", "12-34", large, "dark", kSheets});
  ASSERT_TRUE(response.producedBody());
  EXPECT_EQ(response.header("Content-Type").value_or(""), "text/html; charset=utf-8");
  int pieces = 0;
  EXPECT_EQ(bodyOf(response, &pieces), expected);
  EXPECT_GE(pieces, 3);  // the page up to the body, the body's pieces, the rest
  // Smaller documents still get a whole page.
  http::Response small;
  EXPECT_EQ(render(streamed, "/", "t", "dark", small, "# short"),
            render(whole, "/", "t", "dark", once, "# short"));
  EXPECT_FALSE(small.producedBody());
}

TEST(Page, AStreamedPageEndsItsBodyWithTheErrorAndStopsWhenNobodyReads) {
  const PageShell shell = makeShell(
      [](std::string_view, std::string&, const HtmlSink* sink) -> markdown::ConvertResult {
        (*sink)("<p>sent</p>");
        return markdown::ConvertResult::failed("failed <here>");
      },
      1);
  http::Response response;
  const std::string page = render(shell, "/", "t", "auto", response);
  EXPECT_NE(
      page.find("<article class=\"markdown-body\"><p>sent</p><h1>렌더링 오류</h1><pre>failed &lt;here&gt;"
                "</pre></article>"),
      std::string::npos);
  EXPECT_NE(page.find("</html>"), std::string::npos);
  // A reader that goes away stops the conversion and the page.
  const PageShell echo = makeShell(echoConverter, 1);
  http::Response gone;
  echo.render(gone, PageRequest{"/", "t", "12-34", "text", "auto", kSheets});
  int writes = 0;
  // Refuses the very first piece, the page's beginning. Exactly one write means that neither the
  // document nor the page's end is offered afterwards.
  gone.producedBody()([&](std::string_view) {
    ++writes;
    return false;
  });
  EXPECT_EQ(writes, 1);
}

TEST(Page, NonceIsHexOfTheBytes) {
  // The length is given because the bytes start with a zero, which would end a C string. Each byte
  // gives two lower-case digits, so the leading zeros stay.
  EXPECT_EQ(nonceFromBytes(std::string("\x00\x01\xAB\xFF", 4)), "0001abff");
}

TEST(PageTemplate, RejectsBrokenTemplates) {
  std::string error;
  // The parser asks this which names exist; {{B}} below is refused for that reason alone. The
  // other three have an unclosed tag, a section without an end and an end without a start.
  const auto known = [](std::string_view name) { return name == "A" || name == "F"; };
  EXPECT_FALSE(PageTemplate::parse("x {{A", known, error));
  EXPECT_FALSE(PageTemplate::parse("{{B}}", known, error));
  EXPECT_FALSE(PageTemplate::parse("{{#F}}x", known, error));
  EXPECT_FALSE(PageTemplate::parse("{{/F}}", known, error));
  std::optional<PageTemplate> ok = PageTemplate::parse("<{{A}}>{{#F}}yes{{/F}}.", known, error);
  ASSERT_TRUE(ok);
  for (const bool flag : {true, false}) {
    std::string out;
    // The first callback appends a value's text, the second decides whether a section is written.
    // With false, {{#F}}yes{{/F}} leaves nothing and the text around it closes up to "<a>.".
    ok->execute(
        out, [](std::string& o, std::string_view) { o += "a"; }, [&](std::string_view) { return flag; });
    EXPECT_EQ(out, flag ? "<a>yes." : "<a>.");
  }
}

}  // namespace
}  // namespace tolva::server
