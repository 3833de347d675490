/*
 * Turns a style's sparse entries into the text of a CSS sheet. Each declaration is parsed into
 * optional properties, completed from the parent kinds and the Background entry, and then stripped
 * of whatever the Background already supplies, so that only real differences become rules. Line
 * numbers and line highlights take another path: they use their own entry alone and compute a
 * missing colour from the Background. The full theme puts a body rule and the caller's sheet
 * before these rules.
 */
#include "highlight/theme_css.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace tolva::highlight {
namespace {

using K = TokenKind;

// Unset differs from false or black: only an unset property is inherited. Colours are held as
// 0xRRGGBB.
struct Properties {
  std::optional<std::uint32_t> color;
  std::optional<std::uint32_t> background;
  std::optional<bool> bold;
  std::optional<bool> italic;
  std::optional<bool> underline;

  // Fills every unset property from `other`.
  void inheritFrom(const Properties& other) {
    // A value already set is kept, so calling this from the nearest ancestor to the farthest lets
    // the nearest one win.
    if (!color) color = other.color;
    if (!background) background = other.background;
    if (!bold) bold = other.bold;
    if (!italic) italic = other.italic;
    if (!underline) underline = other.underline;
  }
};

std::optional<std::uint32_t> parseHexColor(std::string_view word) {
  // Only the full six-digit form is accepted; "#fff" gives no colour, and the property then counts
  // as unset.
  if (word.size() != 7 || word[0] != '#') return std::nullopt;
  std::uint32_t value = 0;
  for (char c : word.substr(1)) {
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
    if (digit < 0) return std::nullopt;
    // Each digit moves the earlier ones up four bits, so "#0d1117" becomes 0x0d1117.
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  return value;
}

Properties parseDeclaration(std::string_view text) {
  Properties props;
  std::size_t pos = 0;
  // Words are parted by single spaces, and one that is neither a flag nor a "bg:" word is read as
  // the text colour. No word sets a flag to false, so an entry cannot cancel bold that it
  // inherits.
  while (pos < text.size()) {
    std::size_t end = text.find(' ', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(pos, end - pos);
    pos = end + 1;
    if (word == "bold") {
      props.bold = true;
    } else if (word == "italic") {
      props.italic = true;
    } else if (word == "underline") {
      props.underline = true;
    } else if (word.starts_with("bg:")) {
      props.background = parseHexColor(word.substr(3));
    } else {
      props.color = parseHexColor(word);
    }
  }
  return props;
}

// The first entry for a kind wins. Null means the style does not mention the kind at all.
std::optional<Properties> ownEntry(const Style& style, TokenKind kind) {
  for (const StyleEntry& entry : style.entries) {
    if (entry.kind == kind) return parseDeclaration(entry.declaration);
  }
  return std::nullopt;
}

// The kind's own entry completed from its parents and then Background.
Properties resolve(const Style& style, TokenKind kind) {
  Properties props = ownEntry(style, kind).value_or(Properties{});
  // A root kind is its own parent, which ends the walk. Background comes last because it should
  // fill only what the whole family left open.
  for (TokenKind k = kind; parentKind(k) != k;) {
    k = parentKind(k);
    if (auto entry = ownEntry(style, k)) props.inheritFrom(*entry);
  }
  if (auto background = ownEntry(style, K::Background)) props.inheritFrom(*background);
  return props;
}

std::string hexColor(std::uint32_t color) {
  // Room for "#", six digits and the terminating null. The zero padding matters: 0x0d1117 must
  // print as "#0d1117", not with five digits.
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "#%06x", static_cast<unsigned>(color & 0xffffff));
  return buffer;
}

// Moves each channel towards black when the colour is bright (mean channel
// at least half), towards white otherwise, by 1/`denominator` of the way;
// channels are truncated to integers.
std::uint32_t shiftColor(std::uint32_t color, int denominator) {
  const int channels[3] = {static_cast<int>(color >> 16) & 0xff, static_cast<int>(color >> 8) & 0xff,
                           static_cast<int>(color) & 0xff};
  const bool bright = (channels[0] + channels[1] + channels[2]) * 2 >= 3 * 255;
  std::uint32_t result = 0;
  for (int c : channels) {
    // Multiplying before dividing delays the truncation: 247 with denominator 10 gives 2223 / 10 =
    // 222. The result stays within 0 to 255, so the channels cannot spill into each other when
    // packed.
    int shifted = bright ? c * (denominator - 1) / denominator : c + (255 - c) / denominator;
    result = (result << 8) | static_cast<std::uint32_t>(shifted);
  }
  return result;
}

// Puts "; " between declarations but none after the last, so a caller that appends more must add
// its own semicolon. Flags that are unset or false write nothing.
std::string joinDeclarations(const Properties& props) {
  std::string out;
  auto add = [&out](std::string_view declaration) {
    if (!out.empty()) out += "; ";
    out += declaration;
  };
  if (props.color) add("color: " + hexColor(*props.color));
  if (props.background) add("background-color: " + hexColor(*props.background));
  if (props.bold.value_or(false)) add("font-weight: bold");
  if (props.italic.value_or(false)) add("font-style: italic");
  if (props.underline.value_or(false)) add("text-decoration: underline");
  return out;
}

// Drops the properties that merely repeat the Background's.
Properties withoutBackgroundValues(Properties props, const Properties& background) {
  // In github-dark, Punctuation has the Background's #e6edf3, so its colour is dropped here. Two
  // unset colours also compare equal, and for the flags unset counts as false.
  if (props.color == background.color) props.color.reset();
  if (props.background == background.background) props.background.reset();
  if (props.bold.value_or(false) == background.bold.value_or(false)) props.bold.reset();
  if (props.italic.value_or(false) == background.italic.value_or(false)) props.italic.reset();
  if (props.underline.value_or(false) == background.underline.value_or(false)) props.underline.reset();
  return props;
}

void writeRule(std::string& out, TokenKind kind, std::string_view declarations) {
  out += "/* ";
  out += tokenKindName(kind);
  out += " */ ";
  // The Background and the wrapper are containers with fixed selectors; other kinds are matched by
  // their class inside .hilite.
  if (kind == K::Background) {
    out += ".bg";
  } else if (kind == K::PreWrapper) {
    out += ".hilite";
  } else {
    out += ".hilite .";
    out += tokenClass(kind);
  }
  out += " { ";
  out += declarations;
  out += " }\n";
}

// Must end with a semicolon, as the colour declarations are appended directly to it.
constexpr std::string_view kLineNumbersFixed =
    "white-space: pre; -webkit-user-select: none; user-select: none; margin-right: 0.4em; padding: 0 0.4em "
    "0 0.4em;";

std::string lineNumbersDeclarations(const Style& style, TokenKind kind, const Properties& background) {
  Properties props = ownEntry(style, kind).value_or(Properties{});
  // Parents are not consulted. In github-dark, LineNumbersTable has no entry, so #e6edf3 is halved
  // to #737679; in github the missing text colour counts as white and gives #7f7f7f.
  if (!props.color) props.color = shiftColor(background.color.value_or(0xffffff), 2);
  return std::string(kLineNumbersFixed) + joinDeclarations(props);
}

std::string lineHighlightDeclarations(const Style& style, const Properties& background) {
  Properties props = ownEntry(style, K::LineHighlight).value_or(Properties{});
  // A tenth of the way is enough to set the line apart: github's #f7f7f7 becomes #dedede.
  if (!props.background) props.background = shiftColor(background.background.value_or(0xffffff), 10);
  return joinDeclarations(props);
}

}  // namespace

std::string styleRulesCSS(const Style& style) {
  // Taken unresolved, since this entry is the base that token kinds are compared with.
  const Properties background = ownEntry(style, K::Background).value_or(Properties{});
  std::string out;
  const std::string backgroundDeclarations = joinDeclarations(background) + ";";
  writeRule(out, K::Background, backgroundDeclarations);
  writeRule(out, K::PreWrapper, backgroundDeclarations + " -webkit-text-size-adjust: none;");

  auto writeTokenRule = [&](TokenKind kind) {
    // Resolving must come before stripping, or a value inherited from the Background would be
    // written again for each kind. A kind left with nothing to say gets no rule.
    std::string declarations = joinDeclarations(withoutBackgroundValues(resolve(style, kind), background));
    if (!declarations.empty()) writeRule(out, kind, declarations);
  };
  writeTokenRule(K::Error);
  writeRule(out, K::LineLink, "outline: none; text-decoration: none; color: inherit");
  writeRule(out, K::LineTableTD, "vertical-align: top; padding: 0; margin: 0; border: 0;");
  writeRule(out, K::LineTable, "border-spacing: 0; padding: 0; margin: 0; border: 0;");
  writeRule(out, K::LineHighlight, lineHighlightDeclarations(style, background));
  writeRule(out, K::LineNumbersTable, lineNumbersDeclarations(style, K::LineNumbersTable, background));
  writeRule(out, K::LineNumbers, lineNumbersDeclarations(style, K::LineNumbers, background));
  writeRule(out, K::Line, "display: flex;");

  // Token kinds in family order; kinds without a class of their own (and
  // plain Text) never get a rule.
  for (int i = static_cast<int>(K::Keyword); i < kTokenKindCount; ++i) {
    const auto kind = static_cast<TokenKind>(i);
    if (kind == K::Text) continue;
    // A root kind equals its own parent, so without the first test the class comparison would
    // always match and skip it.
    if (parentKind(kind) != kind && tokenClass(kind) == tokenClass(parentKind(kind))) continue;
    writeTokenRule(kind);
  }
  return out;
}

std::string buildThemeCSS(std::string_view styleName, std::string_view markdownBodySheet) {
  std::string out;
  // The dark page colour repeats the Background of github-dark, so the two should change together.
  out += styleName.find("dark") != std::string_view::npos ? "body{margin:0;background:#0d1117}\n"
                                                          : "body{margin:0;background:#fff}\n";
  out += markdownBodySheet;
  out += '\n';
  // Placed last so that, at equal specificity, these rules override the caller's sheet.
  out += styleRulesCSS(findStyle(styleName));
  return out;
}

}  // namespace tolva::highlight
