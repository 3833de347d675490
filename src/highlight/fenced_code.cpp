#include "highlight/fenced_code.h"

#include "highlight/code_attributes.h"
#include "highlight/html_formatter.h"
#include "highlight/lexer_registry.h"

namespace tolva::highlight {
namespace {

// CRLF and lone CR become LF; the text is kept in `storage` only when it changes.
std::string_view normalizeLineEndings(std::string_view code, std::string& storage) {
  if (code.find('\r') == std::string_view::npos) return code;
  std::string& out = storage;
  out.reserve(code.size());
  std::size_t start = 0;
  for (std::size_t cr = code.find('\r'); cr != std::string_view::npos; cr = code.find('\r', start)) {
    out.append(code, start, cr - start);
    out += '\n';
    start = cr + 1 < code.size() && code[cr + 1] == '\n' ? cr + 2 : cr + 1;
  }
  out.append(code, start);
  return out;
}

// The plain form, the language known to need escaping or not.
void appendPlainCode(std::string& out, std::string_view language, bool languageNeedsEscaping,
                     std::string_view code) {
  if (language.empty()) {
    out += "<pre><code>";
  } else {
    // Appended piece by piece: a copy of the opening put together on the
    // stack first becomes a slow string instruction for short lengths.
    out += "<pre><code class=\"language-";
    if (languageNeedsEscaping) {
      appendEscaped(out, language, EscapeSet::plainCode);
    } else {
      out += language;
    }
    out += "\">";
  }
  appendEscaped(out, code, EscapeSet::plainCode);
  out += "</code></pre>\n";
}

// A block with a lexer: highlighted unless its attributes say not to. Kept
// apart from the plain path, which most blocks take, so that path does not
// set up what this one needs.
[[gnu::noinline]] void appendHighlightedBlock(std::string& out, const Lexer& lexer, std::string_view language,
                                              std::string_view info, std::string_view code) {
  CodeBlockAttributes attributes;
  if (std::size_t brace = info.find('{', language.size()); brace != std::string_view::npos) {
    attributes = parseCodeBlockAttributes(info.substr(brace));
  }
  if (attributes.noHighlight) return highlight::appendPlainCode(out, language, code);

  std::string normalized;
  const std::string_view source = normalizeLineEndings(code, normalized);
  FormatOptions options;
  options.lineNumbers = attributes.lineNumbers;
  options.lineNumberStart = attributes.lineNumberStart;
  options.highlightedLines = std::move(attributes.highlightedLines);
  if (!appendHighlightedSource(out, lexer, source, options)) highlight::appendPlainCode(out, language, code);
}

}  // namespace

void appendPlainCode(std::string& out, std::string_view language, std::string_view code) {
  appendPlainCode(out, language, languageNeedsEscaping(language), code);
}

std::string renderFencedCode(std::string_view info, std::string_view code) {
  std::string out;
  appendFencedCode(out, info, code);
  return out;
}

void appendFencedCode(std::string& out, std::string_view info, std::string_view code, LexerLookup* lookup) {
  // Most blocks name no language, or none the highlighter knows: their
  // attributes cannot matter. What the lookup remembers of the language
  // spares looking its name over for each block.
  std::string_view language;
  const Lexer* lexer;
  if (lookup != nullptr) {
    const LexerLookup::Language known = lookup->findInfoLanguage(info, language);
    if (known.lexer == nullptr) return appendPlainCode(out, language, known.nameNeedsEscaping, code);
    lexer = known.lexer;
  } else {
    language = codeLanguage(info);
    if (language.empty()) return appendPlainCode(out, language, false, code);
    lexer = findLexer(language);
    if (lexer == nullptr) return appendPlainCode(out, language, code);
  }
  appendHighlightedBlock(out, *lexer, language, info, code);
}

}  // namespace tolva::highlight
