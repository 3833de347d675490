// The start and end conditions of the seven kinds of HTML blocks.

#include "markdown/html_block_start.h"

#include <algorithm>
#include <array>
#include <string>

#include "markdown/core_blocks.h"
#include "markdown/scanners.h"

namespace tolva::markdown::detail {

using scan::isSpaceOrTab;

namespace {

// Tells which kind of HTML block a line opens, and whether a line ends a block of kinds 1 to 5.
// htmlBlockStart tries fixed openings first, then the table of block tag names, and last any
// complete tag alone on its line; the first match wins. The number it returns is what
// htmlBlockEnds takes to pick the text that ends the block.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    // Only the text is folded, so the prefix must be given in lower case: "SCRIPT" in a line
    // matches "script".
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != prefix[i]) return false;
  }
  return true;
}

bool containsNoCase(std::string_view text, std::string_view needle) {
  // Written as a sum because the sizes are unsigned: a difference would wrap when the line is
  // shorter than the needle.
  for (std::size_t i = 0; i + needle.size() <= text.size(); ++i) {
    if (startsWithNoCase(text.substr(i), needle)) return true;
  }
  return false;
}

}  // namespace

// Names are in lower case, as the lookup folds the tag first. The array size must equal the number
// of names: a spare, empty entry would match the empty name in "< a" and open a block of kind 6.
constexpr std::array<std::string_view, 62> kBlockTagNames = {
    "address",  "article",    "aside",  "base",    "basefont", "blockquote", "body",     "caption",  "center",
    "col",      "colgroup",   "dd",     "details", "dialog",   "dir",        "div",      "dl",       "dt",
    "fieldset", "figcaption", "figure", "footer",  "form",     "frame",      "frameset", "h1",       "h2",
    "h3",       "h4",         "h5",     "h6",      "head",     "header",     "hr",       "html",     "iframe",
    "legend",   "li",         "link",   "main",    "menu",     "menuitem",   "nav",      "noframes", "ol",
    "optgroup", "option",     "p",      "param",   "search",   "section",    "summary",  "table",    "tbody",
    "td",       "tfoot",      "th",     "thead",   "title",    "tr",         "track",    "ul"};

int htmlBlockStart(std::string_view text, bool afterParagraph) {
  if (text.size() < 2 || text[0] != '<') return 0;
  auto endsName = [](std::string_view rest) {
    return rest.empty() || isSpaceOrTab(rest[0]) || rest[0] == '\n' || rest[0] == '>';
  };
  for (std::string_view name : {"script", "pre", "style", "textarea"}) {
    // The name must end there: "<pre>" and "<PRE class" match, "<preview>" does not.
    if (startsWithNoCase(text.substr(1), name) && endsName(text.substr(1 + name.size()))) return 1;
  }
  if (text.starts_with("<!--")) return 2;
  if (text.starts_with("<?")) return 3;
  if (text.starts_with("<![CDATA[")) return 5;
  // The letter keeps this apart from comments and CDATA: "<!DOCTYPE html>" is kind 4.
  if (text.size() > 2 && text[1] == '!' && scan::isAsciiLetter(text[2])) return 4;
  // "</div>" is looked up as "div", just like "<div>".
  std::size_t nameStart = text[1] == '/' ? 2 : 1;
  std::size_t nameEnd = nameStart;
  while (nameEnd < text.size() && (scan::isAsciiLetter(text[nameEnd]) || scan::isAsciiDigit(text[nameEnd])))
    ++nameEnd;
  std::string name = std::string(text.substr(nameStart, nameEnd - nameStart));
  for (char& c : name) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  if (std::find(kBlockTagNames.begin(), kBlockTagNames.end(), name) != kBlockTagNames.end()) {
    std::string_view rest = text.substr(nameEnd);
    // "<hr/>" passes through the second test, since a slash alone does not end a name.
    if (endsName(rest) || rest.starts_with("/>")) return 6;
  }
  if (afterParagraph) return 0;
  std::size_t end = scan::htmlOpenOrClosingTag(text, 0);
  if (end == scan::npos) return 0;
  // "<pre/>" is not kind 1, because of its slash, and would pass below as a complete tag. Opening
  // tags of these four names are refused here, while a lone "</pre>" may still be kind 7. Hyphens
  // belong to the name, so "<pre-x>" is not taken for "pre".
  if (text[1] != '/') {
    std::size_t tagEnd = 1;
    while (tagEnd < text.size() &&
           (scan::isAsciiLetter(text[tagEnd]) || scan::isAsciiDigit(text[tagEnd]) || text[tagEnd] == '-'))
      ++tagEnd;
    std::string tag(text.substr(1, tagEnd - 1));
    for (char& c : tag) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    if (tag == "script" || tag == "pre" || tag == "style" || tag == "textarea") return 0;
  }
  // "<a>" alone on its line is kind 7, "<a>b" is nothing.
  return isBlankText(text.substr(end)) ? 7 : 0;
}

bool htmlBlockEnds(int type, std::string_view line) {
  switch (type) {
    case 1:
      // Any of the four closing tags will do, not just the one that fits the opening tag:
      // "</style>" ends a "<pre>" block.
      return containsNoCase(line, "</script>") || containsNoCase(line, "</pre>") ||
             containsNoCase(line, "</style>") || containsNoCase(line, "</textarea>");
    case 2:
      return line.find("-->") != std::string_view::npos;
    case 3:
      return line.find("?>") != std::string_view::npos;
    case 4:
      return line.find('>') != std::string_view::npos;
    case 5:
      return line.find("]]>") != std::string_view::npos;
    // Kinds 6 and 7 come here too, as open asks about whatever kind it found; false keeps them
    // going until a blank line.
    default:
      return false;
  }
}

}  // namespace tolva::markdown::detail
