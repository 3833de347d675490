/*
 * Answers three questions about a token kind, its name, its parent and its CSS class, from one
 * constant table with a row per enumerator. The lookups share a helper that uses the enum value as
 * the row index, so the table and the enum in the header have to change together. Class lookup
 * climbs the parent links in the same table until it meets a row with a class or a row that is its
 * own parent. The returned views point at string literals and stay valid for the whole run.
 */
#include "highlight/token_kind.h"

#include <array>

namespace tolva::highlight {
namespace {

// One table row. The array's size comes from the last enumerator, so a surplus row does not
// compile, but a missing one does: the tail is then filled with empty names and Background as
// parent, and the rows after the gap describe the wrong kinds.
struct KindInfo {
  std::string_view name;
  std::string_view ownClass;  // empty: the kind takes its parent's class
  // Equal to the row's own kind at a family head, which is what ends a walk up the parents.
  TokenKind parent;
};

using K = TokenKind;

// Indexed by TokenKind; the order must match the enum.
constexpr std::array<KindInfo, kTokenKindCount> kKinds = {{
    {"Background", "bg", K::Background},
    {"PreWrapper", "hilite", K::PreWrapper},
    {"Line", "line", K::Line},
    {"LineNumbers", "ln", K::LineNumbers},
    {"LineNumbersTable", "lnt", K::LineNumbersTable},
    {"LineHighlight", "hl", K::LineHighlight},
    {"LineTable", "lntable", K::LineTable},
    {"LineTableTD", "lntd", K::LineTableTD},
    {"LineLink", "lnlinks", K::LineLink},
    {"CodeLine", "cl", K::CodeLine},
    {"Error", "err", K::Error},
    {"Other", "x", K::Other},
    {"Keyword", "k", K::Keyword},
    {"KeywordConstant", "kc", K::Keyword},
    {"KeywordDeclaration", "kd", K::Keyword},
    {"KeywordNamespace", "kn", K::Keyword},
    {"KeywordPseudo", "kp", K::Keyword},
    {"KeywordReserved", "kr", K::Keyword},
    {"KeywordType", "kt", K::Keyword},
    {"Name", "n", K::Name},
    {"NameAttribute", "na", K::Name},
    {"NameClass", "nc", K::Name},
    {"NameConstant", "no", K::Name},
    {"NameDecorator", "nd", K::Name},
    {"NameEntity", "ni", K::Name},
    {"NameException", "ne", K::Name},
    {"NameLabel", "nl", K::Name},
    {"NameNamespace", "nn", K::Name},
    {"NameOther", "nx", K::Name},
    {"NameProperty", "py", K::Name},
    {"NameTag", "nt", K::Name},
    {"NameBuiltin", "nb", K::Name},
    {"NameBuiltinPseudo", "bp", K::NameBuiltin},
    {"NameVariable", "nv", K::Name},
    {"NameVariableClass", "vc", K::NameVariable},
    {"NameVariableGlobal", "vg", K::NameVariable},
    {"NameVariableInstance", "vi", K::NameVariable},
    {"NameVariableMagic", "vm", K::NameVariable},
    {"NameFunction", "nf", K::Name},
    {"NameFunctionMagic", "fm", K::NameFunction},
    {"NameKeyword", "", K::Name},
    {"NameOperator", "", K::Name},
    {"NamePseudo", "", K::Name},
    {"NameVariableAnonymous", "", K::NameVariable},
    {"Literal", "l", K::Literal},
    {"LiteralDate", "ld", K::Literal},
    {"LiteralOther", "", K::Literal},
    {"LiteralString", "s", K::Literal},
    {"LiteralStringAffix", "sa", K::LiteralString},
    {"LiteralStringBacktick", "sb", K::LiteralString},
    {"LiteralStringChar", "sc", K::LiteralString},
    {"LiteralStringDelimiter", "dl", K::LiteralString},
    {"LiteralStringDoc", "sd", K::LiteralString},
    {"LiteralStringDouble", "s2", K::LiteralString},
    {"LiteralStringEscape", "se", K::LiteralString},
    {"LiteralStringHeredoc", "sh", K::LiteralString},
    {"LiteralStringInterpol", "si", K::LiteralString},
    {"LiteralStringOther", "sx", K::LiteralString},
    {"LiteralStringRegex", "sr", K::LiteralString},
    {"LiteralStringSingle", "s1", K::LiteralString},
    {"LiteralStringSymbol", "ss", K::LiteralString},
    {"LiteralStringAtom", "", K::LiteralString},
    {"LiteralStringBoolean", "", K::LiteralString},
    {"LiteralStringName", "", K::LiteralString},
    {"LiteralNumber", "m", K::Literal},
    {"LiteralNumberBin", "mb", K::LiteralNumber},
    {"LiteralNumberFloat", "mf", K::LiteralNumber},
    {"LiteralNumberHex", "mh", K::LiteralNumber},
    {"LiteralNumberInteger", "mi", K::LiteralNumber},
    {"LiteralNumberIntegerLong", "il", K::LiteralNumberInteger},
    {"LiteralNumberOct", "mo", K::LiteralNumber},
    {"LiteralNumberByte", "", K::LiteralNumber},
    {"Operator", "o", K::Operator},
    {"OperatorWord", "ow", K::Operator},
    {"OperatorReserved", "or", K::Operator},
    {"Punctuation", "p", K::Punctuation},
    {"Comment", "c", K::Comment},
    {"CommentHashbang", "ch", K::Comment},
    {"CommentMultiline", "cm", K::Comment},
    {"CommentSingle", "c1", K::Comment},
    {"CommentSpecial", "cs", K::Comment},
    {"CommentPreproc", "cp", K::Comment},
    {"CommentPreprocFile", "cpf", K::CommentPreproc},
    {"Generic", "g", K::Generic},
    {"GenericDeleted", "gd", K::Generic},
    {"GenericEmph", "ge", K::Generic},
    {"GenericError", "gr", K::Generic},
    {"GenericHeading", "gh", K::Generic},
    {"GenericInserted", "gi", K::Generic},
    {"GenericOutput", "go", K::Generic},
    {"GenericPrompt", "gp", K::Generic},
    {"GenericStrong", "gs", K::Generic},
    {"GenericSubheading", "gu", K::Generic},
    {"GenericTraceback", "gt", K::Generic},
    {"GenericUnderline", "gl", K::Generic},
    {"Text", "", K::Text},
    {"TextWhitespace", "w", K::Text},
    {"TextSymbol", "", K::Text},
    {"TextPunctuation", "", K::Text},
}};

// The index is not range-checked, so the kind must be a real enumerator, below kTokenKindCount.
const KindInfo& info(TokenKind kind) {
  return kKinds[static_cast<std::size_t>(kind)];
}

}  // namespace

std::string_view tokenKindName(TokenKind kind) {
  return info(kind).name;
}

// A caller that climbs in a loop must stop once the result equals its argument, since a head
// returns itself again and again.
TokenKind parentKind(TokenKind kind) {
  return info(kind).parent;
}

// LiteralStringAtom has no class, so the second pass looks at LiteralString and returns "s".
// NameVariableAnonymous gives "nv" in the same way, stopping at the sub-family before reaching
// Name.
std::string_view tokenClass(TokenKind kind) {
  // Chains are at most three long and always end at a family head.
  for (int step = 0; step < 4; ++step) {
    const KindInfo& k = info(kind);
    // The second test ends the walk at a head without a class: TextSymbol climbs to Text, which is
    // its own parent, and the empty class is returned.
    if (!k.ownClass.empty() || k.parent == kind) return k.ownClass;
    kind = k.parent;
  }
  // Not reached with the present table. The bounded loop and this return keep a mistaken cycle of
  // parents from hanging the lookup.
  return {};
}

}  // namespace tolva::highlight
