#pragma once
// The kinds a lexer assigns to pieces of source text, and the short CSS
// class each kind is written with.

#include <cstdint>
#include <string_view>

namespace tolva::highlight {

// Every token kind, grouped by family. The formatter parts at the top are
// never produced by lexers; they name the pieces of the HTML markup so that
// styles can colour them like tokens.
enum class TokenKind : std::uint8_t {
  // Formatter parts.
  Background,
  PreWrapper,
  Line,
  LineNumbers,
  LineNumbersTable,
  LineHighlight,
  LineTable,
  LineTableTD,
  LineLink,
  CodeLine,
  Error,
  Other,
  // Keyword family.
  Keyword,
  KeywordConstant,
  KeywordDeclaration,
  KeywordNamespace,
  KeywordPseudo,
  KeywordReserved,
  KeywordType,
  // Name family.
  Name,
  NameAttribute,
  NameClass,
  NameConstant,
  NameDecorator,
  NameEntity,
  NameException,
  NameLabel,
  NameNamespace,
  NameOther,
  NameProperty,
  NameTag,
  NameBuiltin,
  NameBuiltinPseudo,
  NameVariable,
  NameVariableClass,
  NameVariableGlobal,
  NameVariableInstance,
  NameVariableMagic,
  NameFunction,
  NameFunctionMagic,
  NameKeyword,
  NameOperator,
  NamePseudo,
  NameVariableAnonymous,
  // Literal family.
  Literal,
  LiteralDate,
  LiteralOther,
  // String family.
  LiteralString,
  LiteralStringAffix,
  LiteralStringBacktick,
  LiteralStringChar,
  LiteralStringDelimiter,
  LiteralStringDoc,
  LiteralStringDouble,
  LiteralStringEscape,
  LiteralStringHeredoc,
  LiteralStringInterpol,
  LiteralStringOther,
  LiteralStringRegex,
  LiteralStringSingle,
  LiteralStringSymbol,
  LiteralStringAtom,
  LiteralStringBoolean,
  LiteralStringName,
  // Number family.
  LiteralNumber,
  LiteralNumberBin,
  LiteralNumberFloat,
  LiteralNumberHex,
  LiteralNumberInteger,
  LiteralNumberIntegerLong,
  LiteralNumberOct,
  LiteralNumberByte,
  // Operator family.
  Operator,
  OperatorWord,
  OperatorReserved,
  // Punctuation family.
  Punctuation,
  // Comment family.
  Comment,
  CommentHashbang,
  CommentMultiline,
  CommentSingle,
  CommentSpecial,
  CommentPreproc,
  CommentPreprocFile,
  // Generic family.
  Generic,
  GenericDeleted,
  GenericEmph,
  GenericError,
  GenericHeading,
  GenericInserted,
  GenericOutput,
  GenericPrompt,
  GenericStrong,
  GenericSubheading,
  GenericTraceback,
  GenericUnderline,
  // Text family.
  Text,
  TextWhitespace,
  TextSymbol,
  TextPunctuation,
};

inline constexpr int kTokenKindCount = static_cast<int>(TokenKind::TextPunctuation) + 1;

// The kind's name as written in style sheet comments, e.g. "NameFunction".
std::string_view tokenKindName(TokenKind kind);

// The kind this one inherits from: its sub-family, then its family. A family
// head (and a formatter part) is its own parent.
TokenKind parentKind(TokenKind kind);

// The CSS class written for a token of this kind, found by walking up the
// parents until a kind with a class of its own; empty for plain text.
std::string_view tokenClass(TokenKind kind);

}  // namespace tolva::highlight
