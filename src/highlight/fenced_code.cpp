#include "highlight/fenced_code.h"

#include <array>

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

// The bytes that the plain form escapes.
constexpr std::array<bool, 256> kEscapedInPlainCode = [] {
  std::array<bool, 256> set{};
  for (const char c : {'&', '<', '>', '"'}) set[static_cast<unsigned char>(c)] = true;
  return set;
}();

// The language, escaped for the class attribute. Languages are short and
// rarely hold anything to escape, so they are looked over byte by byte
// first, without a branch per byte: the general escaping costs more to set
// up than such a word.
void appendLanguage(std::string& out, std::string_view language) {
  bool escaped = false;
  for (const char c : language) escaped |= kEscapedInPlainCode[static_cast<unsigned char>(c)];
  if (escaped) return appendEscaped(out, language, EscapeSet::plainCode);
  out += language;
}

}  // namespace

std::string_view codeLanguage(std::string_view info) {
  return info.substr(0, info.find(' '));
}

std::string renderPlainCode(std::string_view language, std::string_view code) {
  std::string out;
  appendPlainCode(out, language, code);
  return out;
}

void appendPlainCode(std::string& out, std::string_view language, std::string_view code) {
  out.reserve(out.size() + code.size() + code.size() / 8 + 64);
  if (language.empty()) {
    out += "<pre><code>";
  } else {
    out += "<pre><code class=\"language-";
    appendLanguage(out, language);
    out += "\">";
  }
  appendEscaped(out, code, EscapeSet::plainCode);
  out += "</code></pre>\n";
}

std::string renderFencedCode(std::string_view info, std::string_view code) {
  std::string out;
  appendFencedCode(out, info, code);
  return out;
}

void appendFencedCode(std::string& out, std::string_view info, std::string_view code, LexerLookup* lookup) {
  const std::string_view language = codeLanguage(info);
  const Lexer* lexer = language.empty()    ? nullptr
                       : lookup != nullptr ? lookup->find(language)
                                           : findLexer(language);
  // Most blocks name no language the highlighter knows: their attributes
  // cannot matter.
  if (lexer == nullptr) return appendPlainCode(out, language, code);
  CodeBlockAttributes attributes;
  if (std::size_t brace = info.find('{', language.size()); brace != std::string_view::npos) {
    attributes = parseCodeBlockAttributes(info.substr(brace));
  }
  if (attributes.noHighlight) return appendPlainCode(out, language, code);

  std::string normalized;
  const std::string_view source = normalizeLineEndings(code, normalized);
  FormatOptions options;
  options.lineNumbers = attributes.lineNumbers;
  options.lineNumberStart = attributes.lineNumberStart;
  options.highlightedLines = std::move(attributes.highlightedLines);
  if (!appendHighlightedSource(out, *lexer, source, options)) appendPlainCode(out, language, code);
}

}  // namespace tolva::highlight
