/*
 * Checks the Markdown source of the help page: a fixed text, followed by a list of recent files
 * when there are such files. The tests first compare source strings, then pass the source through
 * the viewer's engine and look at the HTML, since only there does it show whether a file name was
 * taken as markup. The form with three arguments gets its files, path style and token from the
 * test and needs no setup. The form with the token alone reads the stored list, so its test must
 * point XDG_CONFIG_HOME at a folder of its own before the first call.
 */
#include "server/help_source.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "markdown/ext/heading_ids.h"
#include "server/recent_documents.h"
#include "server/viewer_engine.h"

namespace tolva::server {
namespace {

using platform::PathStyle;

// The last line of the fixed text, newline included. A help source that ends with it has no recent
// files section after it.
const std::string kClosing = "브라우저 탭을 닫으면 프로세스는 잠시 후 자동 종료됩니다.\n";

// The size is compared first because the subtraction is unsigned: with a suffix longer than the
// text it would wrap round, and substr would throw.
bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

TEST(HelpText, HoldsEveryPartInOrder) {
  const std::string_view text = helpText();
  const char* parts[] = {
      "# tolva — 마크다운 뷰어\n",
      "파일이 지정되지 않아 도움말을 표시합니다.",
      "## 사용 방법",
      "1. **드래그 & 드롭** — ",
      "`tolva.exe`",
      "2. **파일 연결(권장)** — ",
      "*연결 프로그램* → *다른 앱 선택* → `tolva.exe`",
      "*항상 이 앱 사용*",
      "더블클릭",
      "3. **명령줄** — `tolva.exe 문서.md`",
      "## 기능",
      "- GitHub 스타일 렌더링 (표, 체크박스, 취소선, 각주 포함)\n",
      "구문 강조",
      "복사 버튼",
      "목차 사이드바",
      "자동 → 라이트 → 다크",
      "자동 새로고침",
      "인쇄/PDF",
      "상대 경로",
      "Mermaid",
      "KaTeX 수식 (`$$...$$`, `\\(...\\)`, ",
      "- UTF-8 / UTF-16(BOM) / CP949(EUC-KR) 인코딩 자동 감지\n",
      "한글 제목 앵커",
      "- 문서에 포함된 스크립트는 실행 차단(CSP)\n",
      "브라우저 탭을 닫으면",
  };
  // The search goes on from where the last part was found, not from behind it, so a part may lie
  // inside the one before. What is held fast is that the starting positions never go backwards.
  std::size_t pos = 0;
  for (const char* part : parts) {
    const std::size_t found = text.find(part, pos);
    // Stops at the first missing part: pos would become npos, and the parts after it would be
    // reported missing too.
    ASSERT_NE(found, std::string_view::npos) << "missing or out of order: " << part;
    pos = found;
  }
  EXPECT_TRUE(endsWith(text, kClosing));
  // Thirteen features, three ways to open a file.
  std::size_t bullets = 0;
  // The leading newline restricts the count to dashes that start a line, so a dash within a
  // sentence adds nothing.
  for (std::size_t at = text.find("\n- "); at != std::string_view::npos; at = text.find("\n- ", at + 1))
    ++bullets;
  EXPECT_EQ(bullets, 13u);
  EXPECT_NE(text.find("\n3. "), std::string_view::npos);
  EXPECT_EQ(text.find("\n4. "), std::string_view::npos);
}

TEST(HelpSource, WithoutRecentFilesIsTheFixedText) {
  // An empty list adds nothing at all, neither heading nor blank lines. Together with the next
  // check this also shows that the fixed text does not hold the heading's words, which the
  // rendering tests rely on to find the list.
  EXPECT_EQ(helpSource({}, PathStyle::windows, "t0"), std::string(helpText()));
  EXPECT_EQ(helpSource({}, PathStyle::windows, "t0").find("최근 파일"), std::string::npos);
}

TEST(HelpSource, ListsRecentFilesAsOpenLinks) {
  const std::string source =
      helpSource({"D:\\문서\\노트 메모.md", "C:\\a&b\\'x\" <y>.md"}, PathStyle::windows, "t0");
  // The same path is written in two ways. In the address it is query encoded, so a backslash is
  // %5C and a space is +, with the & between the parameters written as &amp; for the attribute. In
  // the visible text, punctuation becomes character references: the backslash is &#92; and the dot
  // &#46;, which Markdown does not read as syntax.
  const std::string expected =
      std::string(helpText()) +
      "\n\n## 최근 파일\n\n"
      "- <a "
      "href=\"/__tolva/"
      "open?token=t0&amp;p=D%3A%5C%EB%AC%B8%EC%84%9C%5C%EB%85%B8%ED%8A%B8+%EB%A9%94%EB%AA%A8.md\">"
      "노트 메모&#46;md</a><br><code>D&#58;&#92;문서&#92;노트 메모&#46;md</code>\n"
      "- <a href=\"/__tolva/open?token=t0&amp;p=C%3A%5Ca%26b%5C%27x%22+%3Cy%3E.md\">&#39;x&#34; "
      "&lt;y&gt;&#46;md</a>"
      "<br><code>C&#58;&#92;a&amp;b&#92;&#39;x&#34; &lt;y&gt;&#46;md</code>\n";
  EXPECT_EQ(source, expected);
}

// Takes new heading ids for each conversion, so that no call depends on the headings of an earlier
// one. The check is an EXPECT because a fatal assertion cannot be used in a function that returns
// a value.
std::string rendered(const std::string& source) {
  std::string html;
  markdown::ext::GitHubIds ids;
  markdown::ParseContext context(&ids);
  EXPECT_TRUE(viewerEngine().convert(source, html, context).ok());
  return html;
}

// File names are the user's, and may hold anything a name can: written into
// the help document, none of it may become a link, emphasis, code, math, an
// autolink, an emoji or a lost backslash. Each name shows as it is, as text.
TEST(HelpSource, MarkdownInFileNamesTakesNoEffect) {
  struct Case {
    std::string name;
    std::string shownAs;  // the name as the rendered page's text holds it
  };
  // No name holds a slash, which would end the folder part there and shorten the link's text; the
  // web addresses therefore go without their two slashes. A name that spells out &amp; has to come
  // back as &amp;amp;, or the browser would show a bare &. The empty HTML comment before the @
  // splits the mail address and shows as nothing.
  const std::vector<Case> cases = {
      {"[x](javascript:alert(1)).md", "[x](javascript:alert(1)).md"},
      {"![i](http:x.png).md", "![i](http:x.png).md"},
      {"*em* __strong__ ~~del~~.md", "*em* __strong__ ~~del~~.md"},
      {"`code` $x^2$ \\(y\\).md", "`code` $x^2$ \\(y\\).md"},
      {"www.example.com https:x.y <https:a.b> a@b.cd.md",
       "www.example.com https:x.y &lt;https:a.b&gt; a<!---->@b.cd.md"},
      {":smile: &amp; &#65;.md", ":smile: &amp;amp; &amp;#65;.md"},
      {"[^1] [ref]: x.md", "[^1] [ref]: x.md"},
      {"line\nbreak\n- item.md", "line&#10;break&#10;- item.md"},
  };
  for (const Case& c : cases) {
    const std::string html = rendered(helpSource({"/docs/" + c.name}, PathStyle::posix, "t0"));
    // The fixed text has list items of its own, so the search starts at the recent files heading.
    // Should the heading be missing, the inner find gives npos, the outer one then fails as well,
    // and the assertion stops the test.
    const std::size_t list = html.find("<li>", html.find("최근 파일"));
    ASSERT_NE(list, std::string::npos) << c.name;
    const std::string item = html.substr(list, html.find("</li>", list) - list);
    // One link (the open endpoint's), one code element (the path), nothing else.
    EXPECT_EQ(item.find("<a ", item.find("<a ") + 1), std::string::npos) << item;
    EXPECT_EQ(item.find("<img"), std::string::npos) << item;
    // The tag <sup is left open so that one with attributes is found too.
    for (const char* tag : {"<em>", "<strong>", "<del>", "<sup", "tolva-math", "javascript:\">"}) {
      EXPECT_EQ(item.find(tag), std::string::npos) << tag << " in " << item;
    }
    std::string shown = c.shownAs;
    // A newline in a name comes out as a real newline inside the same item; the "- item.md" after
    // it starts no item of its own.
    if (c.name.find('\n') != std::string::npos) shown = "line\nbreak\n- item.md";
    // The delimiters on both sides make this a comparison of the whole link text, not just a part
    // of it.
    EXPECT_NE(item.find(">" + shown + "</a>"), std::string::npos) << item;
    EXPECT_NE(item.find("<code>/docs/" + shown + "</code>"), std::string::npos) << item;
  }
}

// In Markdown a backslash before punctuation is an escape and vanishes. Here it stands before ~, _
// and *, where it would be lost if written plainly.
TEST(HelpSource, WindowsPathsKeepTheirBackslashes) {
  const std::string html = rendered(helpSource({"C:\\~a-b_c.d\\_x_\\*y*.md"}, PathStyle::windows, "t0"));
  EXPECT_NE(html.find(">*y*.md</a>"), std::string::npos) << html;
  EXPECT_NE(html.find("<code>C:\\~a-b_c.d\\_x_\\*y*.md</code>"), std::string::npos) << html;
}

TEST(HelpSource, PosixBaseNames) {
  // Under POSIX rules a backslash is an ordinary character of a name, so the link reads a\b.md;
  // split by Windows rules it would be b.md.
  const std::string source = helpSource({"/home/u/a\\b.md"}, PathStyle::posix, "t0");
  EXPECT_TRUE(endsWith(source, ">a&#92;b&#46;md</a><br><code>&#47;home&#47;u&#47;a&#92;b&#46;md</code>\n"));
}

// The native form reads the viewer's list afresh from the configuration folder.
TEST(HelpSource, ReadsTheCurrentRecentFilesList) {
  std::random_device random;
  // The process id and a random number keep test runs at the same time from sharing a folder.
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() /
      ("tolva-help-test-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
  std::filesystem::create_directories(root);
  ::setenv("XDG_CONFIG_HOME", root.c_str(), 1);
  EXPECT_TRUE(endsWith(helpSource("t0"), kClosing));
  settings::rememberRecentFile(recentDocuments(), "/docs/first.md");
  settings::rememberRecentFile(recentDocuments(), "/docs/second.md");
  // The viewer's list holds Markdown files only.
  settings::rememberRecentFile(recentDocuments(), "/docs/notes.txt");
  const std::string source = helpSource("t0");
  // The plain dot is right here: the link's address leaves dots unencoded, so an entry for this
  // file would be found there.
  EXPECT_EQ(source.find("notes.txt"), std::string::npos);
  const std::size_t second = source.find(">second&#46;md</a>");
  const std::size_t first = source.find(">first&#46;md</a>");
  EXPECT_NE(second, std::string::npos);
  EXPECT_NE(first, std::string::npos);
  // The file remembered last comes first.
  EXPECT_LT(second, first);
  ::unsetenv("XDG_CONFIG_HOME");
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace tolva::server
