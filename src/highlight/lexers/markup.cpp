// Markup: HTML (with embedded scripts and style sheets) and XML.

#include "highlight/lexers/all_lexers.h"
#include "highlight/lexers/scanner.h"

namespace tolva::highlight::lexers {
namespace {

using K = TokenKind;

// The three extra bytes keep custom elements and prefixed names whole, so "xsl:value-of" becomes
// one tag token.
bool isTagNameChar(char c) {
  return isIdentifierChar(c) || c == '-' || c == ':' || c == '.';
}

char asciiLowerChar(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only `a` is folded, so `lowerB` must already be lower case: "SCRIPT" equals "script". The size
// test comes first, so a name cut short by the end of the source never matches.
bool equalsIgnoreCase(std::string_view a, std::string_view lowerB) {
  if (a.size() != lowerB.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (asciiLowerChar(a[i]) != lowerB[i]) return false;
  }
  return true;
}

// Position of "</name" (any case) at or after `from`, or the end.
std::size_t findClosingTag(std::string_view src, std::size_t from, std::string_view lowerName) {
  // Nothing after the name is compared, so "</script >" is found as well. The search resumes two
  // bytes on, just past the "</" that failed.
  for (std::size_t i = src.find("</", from); i != std::string_view::npos; i = src.find("</", i + 2)) {
    if (equalsIgnoreCase(src.substr(i + 2, lowerName.size()), lowerName)) return i;
  }
  return src.size();
}

// Emits from the cursor through the end of `close` (or to the end).
void emitThrough(Scanner& scan, TokenKind kind, std::string_view close) {
  // The search starts on the opener itself, so "<!-->" closes at once: "-->" is found at offset 2
  // and five bytes are emitted.
  std::size_t at = scan.source().find(close, scan.pos());
  scan.emitTo(kind, at == std::string_view::npos ? scan.source().size() : at + close.size());
}

// Attributes and the end of a start or end tag; the cursor is after the name.
void lexTagRest(Scanner& scan) {
  // Each pass either returns or moves the cursor by at least one byte, which is what ends the loop
  // on malformed tags.
  while (!scan.atEnd()) {
    const char c = scan.peek();
    if (c == '>') {
      scan.emit(K::Punctuation, 1);
      return;
    }
    if (c == '/' && scan.peek(1) == '>') {
      scan.emit(K::Punctuation, 2);
      return;
    }
    if (c == '<') return;  // an unclosed tag: let the next one start
    if (isBlank(c) || c == '\n') {
      scan.emitTo(K::Text, scan.skipWhile(scan.pos(), [](char b) { return isBlank(b) || b == '\n'; }));
    } else if (c == '=') {
      scan.emit(K::Operator, 1);
    } else if (c == '"' || c == '\'') {
      // Quoted values have no escapes and may span lines; an unclosed one takes the rest of the
      // source.
      std::size_t close = scan.source().find(c, scan.pos() + 1);
      scan.emitTo(K::LiteralString, close == std::string_view::npos ? scan.source().size() : close + 1);
    } else if (scan.pos() > 0 && scan.source()[scan.pos() - 1] == '=') {
      // An unquoted value is known only by the '=' directly before it. A '/' does not end it, so
      // in "<a href=x/>" the value is "x/" and the tag ends with a plain ">".
      scan.emitTo(K::LiteralString, scan.skipWhile(scan.pos(), [](char b) {
        return !isBlank(b) && b != '\n' && b != '>' && b != '<';
      }));
    } else {
      std::size_t end = scan.skipWhile(scan.pos(), [](char b) {
        return !isBlank(b) && b != '\n' && b != '>' && b != '<' && b != '=' && b != '/' && b != '"' &&
               b != '\'';
      });
      // Only a '/' that is not part of "/>" gets here with an empty run; taking one byte keeps the
      // loop moving.
      if (end == scan.pos()) end = scan.pos() + 1;
      scan.emitTo(K::NameAttribute, end);
    }
  }
}

void lexMarkup(std::string_view source, TokenWriter& out, bool html) {
  Scanner scan(source, out);
  while (!scan.atEnd()) {
    const char c = scan.peek();
    // Comments, CDATA, declarations and processing instructions start with
    // "<!" or "<?"; tags, nearly every '<', are told apart on that byte.
    const char next = c == '<' ? scan.peek(1) : '\0';
    if (next == '!' || next == '?') {
      // "<!--" and "<![CDATA[" must be tested before the bare "<!", which is a prefix of both and
      // would end them at the first ">".
      if (scan.startsWith("<!--")) {
        emitThrough(scan, K::CommentMultiline, "-->");
        continue;
      }
      if (scan.startsWith("<![CDATA[")) {
        emitThrough(scan, K::CommentPreproc, "]]>");
        continue;
      }
      if (scan.startsWith("<!")) {
        emitThrough(scan, K::CommentPreproc, ">");
        continue;
      }
      emitThrough(scan, K::CommentPreproc, "?>");  // "<?"
      continue;
    }
    if (c == '<') {
      const bool closing = scan.peek(1) == '/';
      const std::size_t nameStart = scan.pos() + (closing ? 2 : 1);
      // A '<' with no name after it, as in "a < b", falls through to the text run at the bottom.
      if (nameStart < source.size() && isIdentifierStart(source[nameStart])) {
        scan.emitTo(K::Punctuation, nameStart);
        const std::size_t nameEnd = scan.skipWhile(nameStart, isTagNameChar);
        const std::string_view name = source.substr(nameStart, nameEnd - nameStart);
        scan.emitTo(K::NameTag, nameEnd);
        lexTagRest(scan);
        // lexTagRest reports nothing, so the bytes just behind the cursor tell how the tag ended.
        // A tag cut off by another '<' or by the end of the source has no '>' there and opens no
        // embedded body.
        const bool selfClosed = scan.pos() >= 2 && source.substr(scan.pos() - 2, 2) == "/>";
        if (html && !closing && !selfClosed && scan.pos() > 0 && source[scan.pos() - 1] == '>') {
          const bool script = equalsIgnoreCase(name, "script");
          if (script || equalsIgnoreCase(name, "style")) {
            // The body stops before the closing tag, which the main loop then reads as an ordinary
            // tag. With no closing tag it runs to the end.
            const std::size_t end = findClosingTag(source, scan.pos(), script ? "script" : "style");
            std::string_view body = source.substr(scan.pos(), end - scan.pos());
            if (script) {
              tokenizeJavaScript(body, out);
            } else {
              tokenizeCss(body, out);
            }
            // The cursor must land exactly where the body ended, or its text would be emitted
            // twice or lost.
            scan.skipEmittedTo(end);
          }
        }
        continue;
      }
    }
    if (c == '&') {
      std::size_t end =
          scan.skipWhile(scan.pos() + 1, [](char b) { return isIdentifierChar(b) || b == '#'; });
      // At least one character and a ';' are required, so "&amp;" and "&#39;" are entities while
      // "a && b" stays text.
      if (end > scan.pos() + 1 && end < source.size() && source[end] == ';') {
        scan.emitTo(K::NameEntity, end + 1);
        continue;
      }
    }
    // Starting one byte on takes in a '<' or '&' that matched nothing above, so progress is
    // guaranteed.
    std::size_t end = scan.skipWhile(scan.pos() + 1, [](char b) { return b != '<' && b != '&'; });
    scan.emitTo(K::Text, end);
  }
}

// Without the html flag, the content of a "script" or "style" element is read as ordinary markup.
void tokenizeXml(std::string_view source, TokenWriter& out) {
  lexMarkup(source, out, false);
}

constexpr std::string_view kHtmlAliases[] = {"html", "htm", "xhtml"};
constexpr std::string_view kHtmlFiles[] = {"*.html", "*.htm", "*.xhtml", "*.xslt"};
constexpr std::string_view kXmlAliases[] = {"xml", "svg", "xsl", "xslt", "rss", "plist", "xaml"};
constexpr std::string_view kXmlFiles[] = {
    "*.xml",     "*.xsl",    "*.rss",   "*.xslt",    "*.xsd",   "*.wsdl", "*.wsf",  "*.svg",   "*.csproj",
    "*.vcxproj", "*.fsproj", "*.props", "*.targets", "*.plist", "*.xaml", "*.resx", "*.config"};

}  // namespace

void tokenizeHtml(std::string_view source, TokenWriter& out) {
  lexMarkup(source, out, true);
}

const Lexer& htmlLexer() {
  static constexpr Lexer kLexer{"HTML", kHtmlAliases, kHtmlFiles, 0, tokenizeHtml};
  return kLexer;
}
const Lexer& xmlLexer() {
  static constexpr Lexer kLexer{"XML", kXmlAliases, kXmlFiles, 0, tokenizeXml};
  return kLexer;
}

}  // namespace tolva::highlight::lexers
