// Theme sheets: the body rule, the document sheet and the full rule lists of
// both built-in styles.

#include "highlight/theme_css.h"

#include <gtest/gtest.h>

#include <string>

namespace tolva::highlight {
namespace {

// Expected rules for "github", compared byte for byte, so uneven details such as the missing space
// in "0.4em;color" and the semicolon that only some blocks have before the closing brace must stay
// as they are. The text starts right after the opening parenthesis and ends with a newline,
// because buildThemeCSS is expected to put these rules directly after its own separator newline.
// Each rule takes exactly one line, which lets the line-by-line test map one element to one rule.
constexpr std::string_view kLightRules = R"css(/* Background */ .bg { background-color: #f7f7f7; }
/* PreWrapper */ .hilite { background-color: #f7f7f7; -webkit-text-size-adjust: none; }
/* Error */ .hilite .err { color: #f6f8fa; background-color: #82071e }
/* LineLink */ .hilite .lnlinks { outline: none; text-decoration: none; color: inherit }
/* LineTableTD */ .hilite .lntd { vertical-align: top; padding: 0; margin: 0; border: 0; }
/* LineTable */ .hilite .lntable { border-spacing: 0; padding: 0; margin: 0; border: 0; }
/* LineHighlight */ .hilite .hl { background-color: #dedede }
/* LineNumbersTable */ .hilite .lnt { white-space: pre; -webkit-user-select: none; user-select: none; margin-right: 0.4em; padding: 0 0.4em 0 0.4em;color: #7f7f7f }
/* LineNumbers */ .hilite .ln { white-space: pre; -webkit-user-select: none; user-select: none; margin-right: 0.4em; padding: 0 0.4em 0 0.4em;color: #7f7f7f }
/* Line */ .hilite .line { display: flex; }
/* Keyword */ .hilite .k { color: #cf222e }
/* KeywordConstant */ .hilite .kc { color: #cf222e }
/* KeywordDeclaration */ .hilite .kd { color: #cf222e }
/* KeywordNamespace */ .hilite .kn { color: #cf222e }
/* KeywordPseudo */ .hilite .kp { color: #cf222e }
/* KeywordReserved */ .hilite .kr { color: #cf222e }
/* KeywordType */ .hilite .kt { color: #cf222e }
/* NameAttribute */ .hilite .na { color: #1f2328 }
/* NameClass */ .hilite .nc { color: #1f2328 }
/* NameConstant */ .hilite .no { color: #0550ae }
/* NameDecorator */ .hilite .nd { color: #0550ae }
/* NameEntity */ .hilite .ni { color: #6639ba }
/* NameLabel */ .hilite .nl { color: #990000; font-weight: bold }
/* NameNamespace */ .hilite .nn { color: #24292e }
/* NameOther */ .hilite .nx { color: #1f2328 }
/* NameTag */ .hilite .nt { color: #0550ae }
/* NameBuiltin */ .hilite .nb { color: #6639ba }
/* NameBuiltinPseudo */ .hilite .bp { color: #6a737d }
/* NameVariable */ .hilite .nv { color: #953800 }
/* NameVariableClass */ .hilite .vc { color: #953800 }
/* NameVariableGlobal */ .hilite .vg { color: #953800 }
/* NameVariableInstance */ .hilite .vi { color: #953800 }
/* NameVariableMagic */ .hilite .vm { color: #953800 }
/* NameFunction */ .hilite .nf { color: #6639ba }
/* NameFunctionMagic */ .hilite .fm { color: #6639ba }
/* LiteralString */ .hilite .s { color: #0a3069 }
/* LiteralStringAffix */ .hilite .sa { color: #0a3069 }
/* LiteralStringBacktick */ .hilite .sb { color: #0a3069 }
/* LiteralStringChar */ .hilite .sc { color: #0a3069 }
/* LiteralStringDelimiter */ .hilite .dl { color: #0a3069 }
/* LiteralStringDoc */ .hilite .sd { color: #0a3069 }
/* LiteralStringDouble */ .hilite .s2 { color: #0a3069 }
/* LiteralStringEscape */ .hilite .se { color: #0a3069 }
/* LiteralStringHeredoc */ .hilite .sh { color: #0a3069 }
/* LiteralStringInterpol */ .hilite .si { color: #0a3069 }
/* LiteralStringOther */ .hilite .sx { color: #0a3069 }
/* LiteralStringRegex */ .hilite .sr { color: #0a3069 }
/* LiteralStringSingle */ .hilite .s1 { color: #0a3069 }
/* LiteralStringSymbol */ .hilite .ss { color: #032f62 }
/* LiteralNumber */ .hilite .m { color: #0550ae }
/* LiteralNumberBin */ .hilite .mb { color: #0550ae }
/* LiteralNumberFloat */ .hilite .mf { color: #0550ae }
/* LiteralNumberHex */ .hilite .mh { color: #0550ae }
/* LiteralNumberInteger */ .hilite .mi { color: #0550ae }
/* LiteralNumberIntegerLong */ .hilite .il { color: #0550ae }
/* LiteralNumberOct */ .hilite .mo { color: #0550ae }
/* Operator */ .hilite .o { color: #0550ae }
/* OperatorWord */ .hilite .ow { color: #0550ae }
/* OperatorReserved */ .hilite .or { color: #0550ae }
/* Punctuation */ .hilite .p { color: #1f2328 }
/* Comment */ .hilite .c { color: #57606a }
/* CommentHashbang */ .hilite .ch { color: #57606a }
/* CommentMultiline */ .hilite .cm { color: #57606a }
/* CommentSingle */ .hilite .c1 { color: #57606a }
/* CommentSpecial */ .hilite .cs { color: #57606a }
/* CommentPreproc */ .hilite .cp { color: #57606a }
/* CommentPreprocFile */ .hilite .cpf { color: #57606a }
/* GenericDeleted */ .hilite .gd { color: #82071e; background-color: #ffebe9 }
/* GenericEmph */ .hilite .ge { color: #1f2328 }
/* GenericInserted */ .hilite .gi { color: #116329; background-color: #dafbe1 }
/* GenericOutput */ .hilite .go { color: #1f2328 }
/* GenericUnderline */ .hilite .gl { text-decoration: underline }
/* TextWhitespace */ .hilite .w { color: #ffffff }
)css";

// Expected rules for "github-dark". The set of classes differs from the light list, not just the
// colours: .na, .nx, .nb, .bp and .p have no rule here, while .ne, .py, .l, .ld, .gr, .gh, .gp,
// .gs, .gu and .gt appear only here. The .bg and .hilite rules also set a text colour, which the
// light ones leave out. The two line number classes have slightly different greys, #737679 for
// .lnt and #6e7681 for .ln, so one cannot be copied from the other.
constexpr std::string_view kDarkRules =
    R"css(/* Background */ .bg { color: #e6edf3; background-color: #0d1117; }
/* PreWrapper */ .hilite { color: #e6edf3; background-color: #0d1117; -webkit-text-size-adjust: none; }
/* Error */ .hilite .err { color: #f85149 }
/* LineLink */ .hilite .lnlinks { outline: none; text-decoration: none; color: inherit }
/* LineTableTD */ .hilite .lntd { vertical-align: top; padding: 0; margin: 0; border: 0; }
/* LineTable */ .hilite .lntable { border-spacing: 0; padding: 0; margin: 0; border: 0; }
/* LineHighlight */ .hilite .hl { background-color: #6e7681 }
/* LineNumbersTable */ .hilite .lnt { white-space: pre; -webkit-user-select: none; user-select: none; margin-right: 0.4em; padding: 0 0.4em 0 0.4em;color: #737679 }
/* LineNumbers */ .hilite .ln { white-space: pre; -webkit-user-select: none; user-select: none; margin-right: 0.4em; padding: 0 0.4em 0 0.4em;color: #6e7681 }
/* Line */ .hilite .line { display: flex; }
/* Keyword */ .hilite .k { color: #ff7b72 }
/* KeywordConstant */ .hilite .kc { color: #79c0ff }
/* KeywordDeclaration */ .hilite .kd { color: #ff7b72 }
/* KeywordNamespace */ .hilite .kn { color: #ff7b72 }
/* KeywordPseudo */ .hilite .kp { color: #79c0ff }
/* KeywordReserved */ .hilite .kr { color: #ff7b72 }
/* KeywordType */ .hilite .kt { color: #ff7b72 }
/* NameClass */ .hilite .nc { color: #f0883e; font-weight: bold }
/* NameConstant */ .hilite .no { color: #79c0ff; font-weight: bold }
/* NameDecorator */ .hilite .nd { color: #d2a8ff; font-weight: bold }
/* NameEntity */ .hilite .ni { color: #ffa657 }
/* NameException */ .hilite .ne { color: #f0883e; font-weight: bold }
/* NameLabel */ .hilite .nl { color: #79c0ff; font-weight: bold }
/* NameNamespace */ .hilite .nn { color: #ff7b72 }
/* NameProperty */ .hilite .py { color: #79c0ff }
/* NameTag */ .hilite .nt { color: #7ee787 }
/* NameVariable */ .hilite .nv { color: #79c0ff }
/* NameVariableClass */ .hilite .vc { color: #79c0ff }
/* NameVariableGlobal */ .hilite .vg { color: #79c0ff }
/* NameVariableInstance */ .hilite .vi { color: #79c0ff }
/* NameVariableMagic */ .hilite .vm { color: #79c0ff }
/* NameFunction */ .hilite .nf { color: #d2a8ff; font-weight: bold }
/* NameFunctionMagic */ .hilite .fm { color: #d2a8ff; font-weight: bold }
/* Literal */ .hilite .l { color: #a5d6ff }
/* LiteralDate */ .hilite .ld { color: #79c0ff }
/* LiteralString */ .hilite .s { color: #a5d6ff }
/* LiteralStringAffix */ .hilite .sa { color: #79c0ff }
/* LiteralStringBacktick */ .hilite .sb { color: #a5d6ff }
/* LiteralStringChar */ .hilite .sc { color: #a5d6ff }
/* LiteralStringDelimiter */ .hilite .dl { color: #79c0ff }
/* LiteralStringDoc */ .hilite .sd { color: #a5d6ff }
/* LiteralStringDouble */ .hilite .s2 { color: #a5d6ff }
/* LiteralStringEscape */ .hilite .se { color: #79c0ff }
/* LiteralStringHeredoc */ .hilite .sh { color: #79c0ff }
/* LiteralStringInterpol */ .hilite .si { color: #a5d6ff }
/* LiteralStringOther */ .hilite .sx { color: #a5d6ff }
/* LiteralStringRegex */ .hilite .sr { color: #79c0ff }
/* LiteralStringSingle */ .hilite .s1 { color: #a5d6ff }
/* LiteralStringSymbol */ .hilite .ss { color: #a5d6ff }
/* LiteralNumber */ .hilite .m { color: #a5d6ff }
/* LiteralNumberBin */ .hilite .mb { color: #a5d6ff }
/* LiteralNumberFloat */ .hilite .mf { color: #a5d6ff }
/* LiteralNumberHex */ .hilite .mh { color: #a5d6ff }
/* LiteralNumberInteger */ .hilite .mi { color: #a5d6ff }
/* LiteralNumberIntegerLong */ .hilite .il { color: #a5d6ff }
/* LiteralNumberOct */ .hilite .mo { color: #a5d6ff }
/* Operator */ .hilite .o { color: #ff7b72; font-weight: bold }
/* OperatorWord */ .hilite .ow { color: #ff7b72; font-weight: bold }
/* OperatorReserved */ .hilite .or { color: #ff7b72; font-weight: bold }
/* Comment */ .hilite .c { color: #8b949e; font-style: italic }
/* CommentHashbang */ .hilite .ch { color: #8b949e; font-style: italic }
/* CommentMultiline */ .hilite .cm { color: #8b949e; font-style: italic }
/* CommentSingle */ .hilite .c1 { color: #8b949e; font-style: italic }
/* CommentSpecial */ .hilite .cs { color: #8b949e; font-weight: bold; font-style: italic }
/* CommentPreproc */ .hilite .cp { color: #8b949e; font-weight: bold; font-style: italic }
/* CommentPreprocFile */ .hilite .cpf { color: #8b949e; font-weight: bold; font-style: italic }
/* GenericDeleted */ .hilite .gd { color: #ffa198; background-color: #490202 }
/* GenericEmph */ .hilite .ge { font-style: italic }
/* GenericError */ .hilite .gr { color: #ffa198 }
/* GenericHeading */ .hilite .gh { color: #79c0ff; font-weight: bold }
/* GenericInserted */ .hilite .gi { color: #56d364; background-color: #0f5323 }
/* GenericOutput */ .hilite .go { color: #8b949e }
/* GenericPrompt */ .hilite .gp { color: #8b949e }
/* GenericStrong */ .hilite .gs { font-weight: bold }
/* GenericSubheading */ .hilite .gu { color: #79c0ff }
/* GenericTraceback */ .hilite .gt { color: #ff7b72 }
/* GenericUnderline */ .hilite .gl { text-decoration: underline }
/* TextWhitespace */ .hilite .w { color: #6e7681 }
)css";

// Pins the order of the whole sheet, which matters in CSS because of two rules with equal
// specificity the later one wins.
TEST(ThemeCss, LightSheetIsBodyRuleDocumentSheetNewlineAndRules) {
  // The document sheet is passed without a final newline, so the newline after it in the expected
  // text must come from buildThemeCSS.
  const std::string sheet = buildThemeCSS("github", ".markdown-body{color:#1f2328}");
  // Equality on the whole string also rules out extra text between or after the three pieces. The
  // rule list is turned into a std::string first because a string_view cannot be joined to a
  // literal with +.
  EXPECT_EQ(sheet,
            "body{margin:0;background:#fff}\n.markdown-body{color:#1f2328}\n" + std::string(kLightRules));
}

TEST(ThemeCss, DarkSheetIsBodyRuleDocumentSheetNewlineAndRules) {
  // This document sheet already ends in a newline, unlike the one in the light test.
  const std::string sheet = buildThemeCSS("github-dark", ".markdown-body{color:#e6edf3}\n");
  // The separator is added without looking at how the document sheet ends: one newline from the
  // input plus one from buildThemeCSS gives the blank line before the rules.
  EXPECT_EQ(sheet,
            "body{margin:0;background:#0d1117}\n.markdown-body{color:#e6edf3}\n\n" + std::string(kDarkRules));
}

// Goes straight from findStyle to styleRulesCSS, so the body rule and the document sheet play no
// part and a mismatch here lies in the style's own rules.
TEST(ThemeCss, RuleListsLineByLine) {
  // Compared per line as well so that a failure names the rule.
  auto splitLines = [](std::string_view text) {
    // The newlines themselves are left out of the collected lines. For "a\nb\n" the result is "a"
    // and "b".
    std::vector<std::string> lines;
    std::size_t pos = 0;
    // With "a\nb\n" pos goes 0, 2, 4 and the loop stops at the size, so the final newline does not
    // add an empty last element.
    while (pos < text.size()) {
      std::size_t end = text.find('\n', pos);
      // The second argument of substr is a length, not an end position, hence the subtraction. The
      // text is copied into a std::string, so the lines do not depend on the buffer they were cut
      // from.
      lines.emplace_back(text.substr(pos, end - pos));
      // Steps over the newline to the first character of the next line.
      pos = end + 1;
    }
    return lines;
  };
  // The vectors also compare by length, so a missing or added rule fails as well as a changed one.
  EXPECT_EQ(splitLines(styleRulesCSS(findStyle("github"))), splitLines(kLightRules));
  EXPECT_EQ(splitLines(styleRulesCSS(findStyle("github-dark"))), splitLines(kDarkRules));
}

TEST(ThemeCss, NotableRules) {
  // With an empty document sheet the separator newline is still written, so the rules come after
  // "body{...}" and two newlines.
  const std::string light = buildThemeCSS("github", "");
  // The leading newline in the searched text demands that the .bg rule starts a line, and
  // searching for both rules as one string demands that .hilite follows it directly.
  EXPECT_NE(
      light.find("\n/* Background */ .bg { background-color: #f7f7f7; }\n"
                 "/* PreWrapper */ .hilite { background-color: #f7f7f7; -webkit-text-size-adjust: none; }\n"),
      std::string::npos);
  const std::string dark = buildThemeCSS("github-dark", "");
  // Checks that the font weight is written after the colour inside the same block.
  EXPECT_NE(dark.find("/* NameFunction */ .hilite .nf { color: #d2a8ff; font-weight: bold }\n"),
            std::string::npos);
  // The dark style has no rule for this class, although the light one does. The space after the
  // class name keeps the search from matching a longer class name that begins with the same
  // letters.
  EXPECT_EQ(dark.find(".hilite .na "), std::string::npos);
}

// The page background is chosen by looking for "dark" in the style name, whatever rules that name
// leads to.
TEST(ThemeCss, PageBackgroundFollowsTheWordDark) {
  struct Case {
    std::string_view styleName;
    // Holds the complete body rule with its newline, so a prefix match cannot accept a longer
    // colour or further declarations.
    std::string_view firstLine;
  };
  // "mydarkstyle" shows that the word may stand anywhere in the name. "github-Dark" and "DARK" get
  // the white page because the search is case-sensitive, in contrast to the style lookup.
  const Case cases[] = {
      {"github", "body{margin:0;background:#fff}\n"},
      {"github-dark", "body{margin:0;background:#0d1117}\n"},
      {"mydarkstyle", "body{margin:0;background:#0d1117}\n"},
      {"github-Dark", "body{margin:0;background:#fff}\n"},
      {"DARK", "body{margin:0;background:#fff}\n"},
  };
  for (const Case& c : cases) {
    // Only the start is compared, since what follows depends on the document sheet and the style.
    // The name is added to the message to tell which case failed.
    EXPECT_TRUE(buildThemeCSS(c.styleName, "x").starts_with(c.firstLine)) << c.styleName;
  }
}

TEST(ThemeCss, StyleNamesAreLowerCasedAndUnknownNamesFallBack) {
  // findStyle ignores case, so this spelling reaches the same rules as "github-dark".
  EXPECT_EQ(styleRulesCSS(findStyle("GitHub-Dark")), kDarkRules);
  // An unknown name yields the light rules instead of an error or an empty sheet, so callers get
  // usable CSS for a mistyped style.
  EXPECT_EQ(styleRulesCSS(findStyle("no-such-style")), kLightRules);
  // The rules come from the style, the page background from the name as given.
  EXPECT_EQ(buildThemeCSS("GitHub-Dark", ""), "body{margin:0;background:#fff}\n\n" + std::string(kDarkRules));
}

}  // namespace
}  // namespace tolva::highlight
