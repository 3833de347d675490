#include "server/help_source.h"

#include <string>

#include "server/recent_documents.h"
#include "text/html_escape.h"
#include "text/percent_encoding.h"

namespace tolva::server {
namespace {

constexpr std::string_view kHelpText =
    "# tolva — 마크다운 뷰어\n"
    "\n"
    "파일이 지정되지 않아 도움말을 표시합니다.\n"
    "\n"
    "## 사용 방법\n"
    "\n"
    "1. **드래그 & 드롭** — 탐색기에서 `.md` 파일을 `tolva.exe` 위로 끌어다 놓습니다.\n"
    "2. **파일 연결(권장)** — `.md` 파일을 마우스 오른쪽 버튼으로 클릭 → *연결 프로그램* → "
    "*다른 앱 선택* → `tolva.exe` 선택 → *항상 이 앱 사용* 체크. "
    "이후로는 파일을 더블클릭하면 바로 열립니다.\n"
    "3. **명령줄** — `tolva.exe 문서.md`\n"
    "\n"
    "## 기능\n"
    "\n"
    "- GitHub 스타일 렌더링 (표, 체크박스, 취소선, 각주 포함)\n"
    "- 코드 블록 구문 강조\n"
    "- 코드 블록 복사 버튼\n"
    "- 목차 사이드바와 본문 검색\n"
    "- 라이트/다크 테마: 기본은 시스템 설정을 따르며, 오른쪽 위 버튼으로 자동 → 라이트 → 다크 순환 (선택은 "
    "저장됨)\n"
    "- 파일을 저장하면 자동 새로고침\n"
    "- 인쇄/PDF 스타일\n"
    "- 문서 기준 상대 경로의 이미지와 링크 지원 (`.md` 링크도 렌더링해서 표시)\n"
    "- Mermaid 다이어그램\n"
    "- KaTeX 수식 (`$$...$$`, `\\(...\\)`, 수식으로 보이는 `$...$`)\n"
    "- UTF-8 / UTF-16(BOM) / CP949(EUC-KR) 인코딩 자동 감지\n"
    "- 한글 제목 앵커와 문서 내 목차 링크\n"
    "- 문서에 포함된 스크립트는 실행 차단(CSP)\n"
    "\n"
    "브라우저 탭을 닫으면 프로세스는 잠시 후 자동 종료됩니다.\n";

bool isAsciiPunctuation(unsigned char c) {
  return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
}

// A file name or path as text that neither Markdown nor HTML reads anything
// into: a name may hold "[x](javascript:...)", "*", "`", "$" or a backslash
// escape, and Markdown between the raw tags would make of them a link,
// emphasis, code, math or a lost backslash. Every ASCII punctuation byte and
// control character is written as a character reference, which CommonMark
// turns back into that character as plain text; the five HTML characters
// and NUL as HTML escaping writes them. Other bytes (letters, digits, space,
// UTF-8) stay as they are. E-mail addresses are found in the text after
// references are decoded, so an "@" is also kept apart from the text before
// it by an empty comment.
void appendLiteralText(std::string& out, std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '@') out += "<!---->";
    if (c == '"' || c == '\'' || c == '&' || c == '<' || c == '>' || c == '\0') {
      text::appendHtmlEscaped(out, std::string_view(&c, 1), text::kServerText);
    } else if (isAsciiPunctuation(byte) || byte < 0x20 || byte == 0x7F) {
      out += "&#";
      out += std::to_string(byte);
      out += ';';
    } else {
      out.push_back(c);
    }
  }
}

constexpr std::string_view kRecentHeading = "\n\n## 최근 파일\n\n";
constexpr std::string_view kOpenPrefix = "/__tolva/open?token=";

}  // namespace

std::string_view helpText() {
  return kHelpText;
}

std::string helpSource(const std::vector<std::string>& recentFiles, platform::PathStyle style,
                       std::string_view endpointToken) {
  std::string source(kHelpText);
  if (recentFiles.empty()) return source;
  source += kRecentHeading;
  for (const std::string& path : recentFiles) {
    source += "- <a href=\"";
    source += kOpenPrefix;
    text::appendPercentEncoded(source, endpointToken, text::kQueryValue);
    source += "&amp;p=";
    text::appendPercentEncoded(source, path, text::kQueryValue);
    source += "\">";
    appendLiteralText(source, platform::baseName(style, path));
    source += "</a><br><code>";
    appendLiteralText(source, path);
    source += "</code>\n";
  }
  return source;
}

std::string helpSource(std::string_view endpointToken) {
  return helpSource(settings::loadRecentFiles(recentDocuments()), platform::kNativePathStyle, endpointToken);
}

}  // namespace tolva::server
