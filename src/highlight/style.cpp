/*
 * Holds the two built-in colour tables and looks one up by name. The tables are constants and the
 * styles hold only views of them, so the reference that findStyle() returns stays valid for the
 * whole run. The lookup lower-cases the requested name, walks the list in order and gives its
 * first entry when nothing matches.
 */
#include "highlight/style.h"

#include <array>

#include "text/utf8.h"

namespace tolva::highlight {
namespace {

using K = TokenKind;

// No LineNumbers or LineHighlight entry is given, and Background sets no text colour, so the code
// that completes a style has to cope with these being absent.
constexpr StyleEntry kGithub[] = {
    {K::Background, "bg:#f7f7f7"},
    {K::Error, "#f6f8fa bg:#82071e"},
    {K::Keyword, "#cf222e"},
    {K::NameAttribute, "#1f2328"},
    {K::NameClass, "#1f2328"},
    {K::NameConstant, "#0550ae"},
    {K::NameDecorator, "#0550ae"},
    {K::NameEntity, "#6639ba"},
    {K::NameLabel, "bold #990000"},
    {K::NameNamespace, "#24292e"},
    {K::NameOther, "#1f2328"},
    {K::NameTag, "#0550ae"},
    {K::NameBuiltin, "#6639ba"},
    {K::NameBuiltinPseudo, "#6a737d"},
    {K::NameVariable, "#953800"},
    {K::NameFunction, "#6639ba"},
    {K::LiteralString, "#0a3069"},
    {K::LiteralStringSymbol, "#032f62"},
    {K::LiteralNumber, "#0550ae"},
    {K::Operator, "#0550ae"},
    {K::Punctuation, "#1f2328"},
    {K::Comment, "#57606a"},
    {K::GenericDeleted, "#82071e bg:#ffebe9"},
    {K::GenericEmph, "#1f2328"},
    {K::GenericInserted, "#116329 bg:#dafbe1"},
    {K::GenericOutput, "#1f2328"},
    {K::GenericUnderline, "underline"},
    {K::TextWhitespace, "#ffffff"},
};

constexpr StyleEntry kGithubDark[] = {
    {K::Background, "#e6edf3 bg:#0d1117"},
    {K::LineNumbers, "#6e7681"},
    {K::LineHighlight, "bg:#6e7681"},
    {K::Error, "#f85149"},
    {K::Keyword, "#ff7b72"},
    {K::KeywordConstant, "#79c0ff"},
    {K::KeywordPseudo, "#79c0ff"},
    {K::Name, "#e6edf3"},
    {K::NameClass, "bold #f0883e"},
    {K::NameConstant, "bold #79c0ff"},
    {K::NameDecorator, "bold #d2a8ff"},
    {K::NameEntity, "#ffa657"},
    {K::NameException, "bold #f0883e"},
    {K::NameLabel, "bold #79c0ff"},
    {K::NameNamespace, "#ff7b72"},
    {K::NameProperty, "#79c0ff"},
    {K::NameTag, "#7ee787"},
    {K::NameVariable, "#79c0ff"},
    {K::NameFunction, "bold #d2a8ff"},
    {K::Literal, "#a5d6ff"},
    {K::LiteralDate, "#79c0ff"},
    {K::LiteralString, "#a5d6ff"},
    {K::LiteralStringAffix, "#79c0ff"},
    {K::LiteralStringDelimiter, "#79c0ff"},
    {K::LiteralStringEscape, "#79c0ff"},
    {K::LiteralStringHeredoc, "#79c0ff"},
    {K::LiteralStringRegex, "#79c0ff"},
    {K::LiteralNumber, "#a5d6ff"},
    {K::Operator, "bold #ff7b72"},
    {K::Punctuation, "#e6edf3"},
    {K::Comment, "italic #8b949e"},
    {K::CommentSpecial, "bold italic #8b949e"},
    {K::CommentPreproc, "bold italic #8b949e"},
    {K::GenericDeleted, "#ffa198 bg:#490202"},
    {K::GenericEmph, "italic"},
    {K::GenericError, "#ffa198"},
    {K::GenericHeading, "bold #79c0ff"},
    {K::GenericInserted, "#56d364 bg:#0f5323"},
    {K::GenericOutput, "#8b949e"},
    {K::GenericPrompt, "#8b949e"},
    {K::GenericStrong, "bold"},
    {K::GenericSubheading, "#79c0ff"},
    {K::GenericTraceback, "#ff7b72"},
    {K::GenericUnderline, "underline"},
    {K::TextWhitespace, "#6e7681"},
};

// The first entry is the fallback, so "github" has to stay in front. The size has to match too: a
// larger array with no entry for the extra place would hold a style with an empty name, which an
// empty request would find.
constexpr std::array<Style, 2> kStyles = {{
    {"github", kGithub},
    {"github-dark", kGithubDark},
}};

}  // namespace

const Style& findStyle(std::string_view name) {
  const std::string lower = text::asciiLower(name);
  for (const Style& style : kStyles) {
    // Only the request is lower-cased: "GitHub-Dark" finds "github-dark", but a name with capitals
    // in kStyles would never match.
    if (style.name == lower) return style;
  }
  return kStyles[0];
}

}  // namespace tolva::highlight
