/*
 * Turns a braced attribute list into the settings of a code block in two stages. A
 * recursive-descent parser reads the whole text into name and value pairs, moving one shared
 * position forward, and any syntax error makes the complete parse fail. Only after it succeeds are
 * the pairs applied in order to a result that starts out with defaults. At that second stage an
 * unsuitable value is skipped on its own and the rest still counts.
 */
#include "highlight/code_attributes.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace tolva::highlight {
namespace {

// The type tells which one of the other members holds the value; the rest keep their defaults.
struct Value {
  enum class Type { absent, boolean, number, text, list } type = Type::absent;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<Value> items;
};

// The name is a view into the parsed text, so that text must outlive the attribute; the value owns
// its strings.
struct Attribute {
  std::string_view name;
  Value value;
};

// Lists call parseValue again for their items, so this bounds the recursion: eight nested lists
// parse, a ninth makes the whole parse fail.
constexpr int kMaxListDepth = 8;
// Line numbers far beyond any real block; keeps the arithmetic in range.
constexpr double kLineNumberLimit = 1e15;

bool isNameStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
}
bool isNameChar(char c) {
  return isNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
}
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The plus sign is removed because from_chars does not accept one. The number must fill the whole
// word: "10px", "inf" and "1e400" give nullopt, and parseBare then keeps them as text.
std::optional<double> parseNumber(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

class AttributeParser {
 public:
  explicit AttributeParser(std::string_view text) : text_(text) {}

  std::optional<std::vector<Attribute>> parse() {
    if (!consume('{')) return std::nullopt;
    std::vector<Attribute> attributes;
    for (;;) {
      skipSpaces();
      if (atEnd()) return std::nullopt;
      if (consume('}')) return attributes;
      auto attribute = parseAttribute();
      if (!attribute) return std::nullopt;
      attributes.push_back(std::move(*attribute));
      skipSpaces();
      // The comma is optional, so spaces alone separate and a trailing comma is fine. A second
      // comma in a row is not consumed, and parseAttribute fails on it for want of a name.
      consume(',');
    }
  }

 private:
  bool atEnd() const { return pos_ >= text_.size(); }
  // The '\0' returned at the end can also be a real byte of the text, which is why callers check
  // atEnd as well.
  char peek() const { return atEnd() ? '\0' : text_[pos_]; }
  bool consume(char c) {
    if (peek() != c || atEnd()) return false;
    ++pos_;
    return true;
  }
  void skipSpaces() {
    while (!atEnd() && isSpace(text_[pos_])) ++pos_;
  }
  std::string_view readName() {
    std::size_t start = pos_;
    if (atEnd() || !isNameStart(text_[pos_])) return {};
    while (!atEnd() && isNameChar(text_[pos_])) ++pos_;
    return text_.substr(start, pos_ - start);
  }

  std::optional<Attribute> parseAttribute() {
    if (peek() == '#' || peek() == '.') {  // id and class shorthands: accepted, no effect
      ++pos_;
      if (readName().empty()) return std::nullopt;
      // The empty name matches no key in apply, so the shorthand is dropped there.
      return Attribute{};
    }
    Attribute attribute;
    attribute.name = readName();
    if (attribute.name.empty()) return std::nullopt;
    skipSpaces();
    // A key without "=" keeps an absent value, the same as "key=null".
    if (!consume('=')) return attribute;
    skipSpaces();
    auto value = parseValue(0);
    if (!value) return std::nullopt;
    attribute.value = std::move(*value);
    return attribute;
  }

  std::optional<Value> parseValue(int depth) {
    if (peek() == '"' && !atEnd()) return parseQuoted();
    if (peek() == '[' && !atEnd()) return parseList(depth);
    return parseBare();
  }

  std::optional<Value> parseQuoted() {
    ++pos_;
    Value value;
    value.type = Value::Type::text;
    while (!atEnd() && text_[pos_] != '"') {
      // A backslash makes the next byte literal: \" gives a quote and \n gives the letter n.
      if (text_[pos_] == '\\' && pos_ + 1 < text_.size()) ++pos_;
      value.text += text_[pos_++];
    }
    if (!consume('"')) return std::nullopt;
    return value;
  }

  std::optional<Value> parseList(int depth) {
    if (depth >= kMaxListDepth) return std::nullopt;
    ++pos_;
    Value list;
    list.type = Value::Type::list;
    for (;;) {
      skipSpaces();
      if (atEnd()) return std::nullopt;
      if (consume(']')) return list;
      auto item = parseValue(depth + 1);
      if (!item) return std::nullopt;
      list.items.push_back(std::move(*item));
      skipSpaces();
      consume(',');
    }
  }

  // Numbers, true/false/null and other words up to a separator.
  std::optional<Value> parseBare() {
    std::size_t start = pos_;
    while (!atEnd()) {
      char c = text_[pos_];
      if (isSpace(c) || c == ',' || c == ']' || c == '}' || c == '[' || c == '{' || c == '"' || c == '=')
        break;
      ++pos_;
    }
    std::string_view word = text_.substr(start, pos_ - start);
    // An empty word means a separator stood where a value was due, as in "[=]". Failing here also
    // keeps parseList from looping without moving forward.
    if (word.empty()) return std::nullopt;
    Value value;
    if (word == "true" || word == "false") {
      value.type = Value::Type::boolean;
      value.boolean = word == "true";
    } else if (word == "null") {
      value.type = Value::Type::absent;
    } else if (auto number = parseNumber(word)) {
      value.type = Value::Type::number;
      value.number = *number;
    } else {
      value.type = Value::Type::text;
      value.text = std::string(word);
    }
    return value;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

std::optional<std::int64_t> parseLineNumber(std::string_view text) {
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Overflowing digits are an error here, not clamped; trailing characters, including spaces, are
  // refused too.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  if (value > kLineNumberLimit) value = static_cast<std::int64_t>(kLineNumberLimit);
  return value;
}

// Clamps before the cast, since converting a double outside the integer's range is undefined.
// Fractions are cut toward zero: 2.9 becomes 2.
std::int64_t clampedLineNumber(double number) {
  return static_cast<std::int64_t>(std::fmax(-kLineNumberLimit, std::fmin(kLineNumberLimit, number)));
}

// One entry of hl_lines: a number, or a text "a" or "a-b".
std::optional<LineRange> lineRange(const Value& item) {
  if (item.type == Value::Type::number) {
    std::int64_t line = clampedLineNumber(item.number);
    return LineRange{line, line};
  }
  if (item.type != Value::Type::text) return std::nullopt;
  std::string_view text = item.text;
  // "4-6" splits into 4 and 6. In "-3" the dash comes first, the part before it is empty and the
  // entry is refused. Without a dash, substr takes the whole text.
  std::size_t dash = text.find('-');
  auto first = parseLineNumber(text.substr(0, dash));
  if (!first) return std::nullopt;
  if (dash == std::string_view::npos) return LineRange{*first, *first};
  auto last = parseLineNumber(text.substr(dash + 1));
  if (!last) return std::nullopt;
  return LineRange{*first, *last};
}

void apply(const Attribute& attribute, CodeBlockAttributes& out) {
  const Value& value = attribute.value;
  if (attribute.name == "nohl") {
    out.noHighlight = true;
  } else if (attribute.name == "linenos") {
    switch (value.type) {
      case Value::Type::boolean:
        out.lineNumbers = value.boolean ? LineNumberStyle::inlined : LineNumberStyle::none;
        break;
      case Value::Type::text:
        out.lineNumbers = value.text == "table" ? LineNumberStyle::table : LineNumberStyle::inlined;
        break;
      case Value::Type::absent:
        // A bare "linenos" arrives here and turns numbers on, as does any text other than "table"
        // above.
        out.lineNumbers = LineNumberStyle::inlined;
        break;
      default:
        break;
    }
  } else if (attribute.name == "linenostart") {
    if (value.type == Value::Type::number) out.lineNumberStart = clampedLineNumber(value.number);
  } else if (attribute.name == "hl_lines") {
    if (value.type != Value::Type::list) return;
    // Entries that give no range are left out one by one: [2, "x", "4-6"] yields 2-2 and 4-6. A
    // repeated hl_lines key adds to the ranges, while a repeated linenostart replaces the earlier
    // number.
    for (const Value& item : value.items) {
      if (auto range = lineRange(item)) out.highlightedLines.push_back(*range);
    }
  }
}

}  // namespace

CodeBlockAttributes parseCodeBlockAttributes(std::string_view text) {
  CodeBlockAttributes attributes;
  auto parsed = AttributeParser(text).parse();
  // Nothing has been applied yet, so "{nohl, linenos=" leaves highlighting on.
  if (!parsed) return attributes;
  for (const Attribute& attribute : *parsed) apply(attribute, attributes);
  return attributes;
}

}  // namespace tolva::highlight
