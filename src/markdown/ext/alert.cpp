/*
 * Turns marked block quotes into alert boxes in two steps that share only the quote's node. While
 * blocks are parsed, a paragraph transformer strips the marker line and relabels the quote in
 * place, storing an index into the style table and the marker text on it. When HTML is written,
 * the render function registered for that new kind reads both back, calling for the table's class,
 * icon and title. The transformer must run before link reference definitions are taken out of the
 * paragraph, and it keeps no state of its own, so concurrent conversions can share it.
 */
#include "markdown/ext/alert.h"

#include <array>
#include <memory>
#include <optional>
#include <string_view>

namespace tolva::markdown::ext {
namespace {

// renderAlert() writes className, icon, path and title into the HTML without escaping, so a new
// entry must hold no quotation mark, "<" or "&" in them.
struct AlertStyle {
  std::string_view marker;  // upper case, between "[!" and "]"
  std::string_view className;
  std::string_view icon;  // the octicon's name
  std::string_view path;  // its 16px path data (octicons, MIT licence)
  std::string_view title;
};

// The order must match AlertKind, because an index here is cast to the enum and back: "TIP" sits
// at index 1, which is AlertKind::Tip.
constexpr std::array<AlertStyle, 5> kStyles = {{
    {"NOTE", "note", "info",
     "M0 8a8 8 0 1 1 16 0A8 8 0 0 1 0 8Zm8-6.5a6.5 6.5 0 1 0 0 13 6.5 6.5 0 0 0 0-13ZM6.5 7.75A.75.75 0 0 1 "
     "7.25 7h1a.75.75 0 0 1 .75.75v2.75h.25a.75.75 0 0 1 0 1.5h-2a.75.75 0 0 1 0-1.5h.25v-2h-.25a.75.75 0 0 "
     "1-.75-.75ZM8 6a1 1 0 1 1 0-2 1 1 0 0 1 0 2Z",
     "참고"},
    {"TIP", "tip", "light-bulb",
     "M8 1.5c-2.363 0-4 1.69-4 3.75 0 .984.424 1.625.984 "
     "2.304l.214.253c.223.264.47.556.673.848.284.411.537.896."
     "621 1.49a.75.75 0 0 1-1.484.211c-.04-.282-.163-.547-.37-.847a8.456 8.456 0 0 0-.542-.68c-.084-.1-.173-."
     "205-.268-.32C3.201 7.75 2.5 6.766 2.5 5.25 2.5 2.31 4.863 0 8 0s5.5 2.31 5.5 5.25c0 1.516-.701 "
     "2.5-1.328 "
     "3.259-.095.115-.184.22-.268.319-.207.245-.383.453-.541.681-.208.3-.33.565-.37.847a.751.751 0 0 "
     "1-1.485-."
     "212c.084-.593.337-1.078.621-1.489.203-.292.45-.584.673-.848.075-.088.147-.173.213-.253.561-.679.985-1."
     "32."
     "985-2.304 0-2.06-1.637-3.75-4-3.75ZM5.75 12h4.5a.75.75 0 0 1 0 1.5h-4.5a.75.75 0 0 1 0-1.5ZM6 "
     "15.25a.75.75 "
     "0 0 1 .75-.75h2.5a.75.75 0 0 1 0 1.5h-2.5a.75.75 0 0 1-.75-.75Z",
     "팁"},
    {"IMPORTANT", "important", "report",
     "M0 1.75C0 .784.784 0 1.75 0h12.5C15.216 0 16 .784 16 1.75v9.5A1.75 1.75 0 0 1 14.25 13H8.06l-2.573 "
     "2.573A1.458 1.458 0 0 1 3 14.543V13H1.75A1.75 1.75 0 0 1 0 11.25Zm1.75-.25a.25.25 0 0 0-.25.25v9.5c0 "
     ".138.112.25.25.25h2a.75.75 0 0 1 .75.75v2.19l2.72-2.72a.749.749 0 0 1 .53-.22h6.5a.25.25 0 0 0 "
     ".25-.25v-9.5a.25.25 0 0 0-.25-.25Zm7 2.25v2.5a.75.75 0 0 1-1.5 0v-2.5a.75.75 0 0 1 1.5 0ZM9 9a1 1 0 1 "
     "1-2 0 1 1 0 0 1 2 0Z",
     "중요"},
    {"WARNING", "warning", "alert",
     "M6.457 1.047c.659-1.234 2.427-1.234 3.086 0l6.082 11.378A1.75 1.75 0 0 1 14.082 15H1.918a1.75 1.75 0 0 "
     "1-1.543-2.575Zm1.763.707a.25.25 0 0 0-.44 0L1.698 13.132a.25.25 0 0 0 .22.368h12.164a.25.25 0 0 0 "
     ".22-.368Zm.53 3.996v2.5a.75.75 0 0 1-1.5 0v-2.5a.75.75 0 0 1 1.5 0ZM9 11a1 1 0 1 1-2 0 1 1 0 0 1 2 0Z",
     "경고"},
    {"CAUTION", "caution", "stop",
     "M4.47.22A.749.749 0 0 1 5 0h6c.199 0 .389.079.53.22l4.25 4.25c.141.14.22.331.22.53v6a.749.749 0 0 "
     "1-.22.53l-4.25 4.25A.749.749 0 0 1 11 16H5a.749.749 0 0 1-.53-.22L.22 11.53A.749.749 0 0 1 0 "
     "11V5c0-.199"
     ".079-.389.22-.53Zm.84 1.28L1.5 5.31v5.38l3.81 3.81h5.38l3.81-3.81V5.31L10.69 1.5ZM8 4a.75.75 0 0 1 .75"
     ".75v3.5a.75.75 0 0 1-1.5 0v-3.5A.75.75 0 0 1 8 4Zm0 8a1 1 0 1 1 0-2 1 1 0 0 1 0 2Z",
     "주의"},
}};

// Folds only ASCII letters of `text`; `upper` must already be upper case or nothing matches.
// "Note" equals "NOTE", while any other byte has to be identical.
bool sameLetters(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i] >= 'a' && text[i] <= 'z' ? static_cast<char>(text[i] - 'a' + 'A') : text[i];
    if (c != upper[i]) return false;
  }
  return true;
}

// The kind named by a line that holds a marker and nothing else but blanks.
std::optional<AlertKind> markerKind(std::string_view line, std::string_view& marker) {
  while (!line.empty() && (line.back() == '\n' || line.back() == ' ' || line.back() == '\t')) {
    line.remove_suffix(1);
  }
  // Three bytes are the brackets and the "!", so a name needs a fourth: "[!]" is turned away, and
  // "[!NOTE]", 7 bytes long, gives substr(2, 4), "NOTE".
  if (line.size() < 4 || line.substr(0, 2) != "[!" || line.back() != ']') return std::nullopt;
  const std::string_view name = line.substr(2, line.size() - 3);
  for (std::size_t i = 0; i < kStyles.size(); ++i) {
    if (sameLetters(name, kStyles[i].marker)) {
      // Set only on a match, to the line without its trailing blanks and newline; it is a view
      // into the caller's text, not a copy.
      marker = line;
      return static_cast<AlertKind>(i);
    }
  }
  return std::nullopt;
}

// Runs before link reference definitions, on the raw lines: the first
// paragraph of a top-level quote that starts with a marker line loses it,
// and the quote becomes an alert. (GitHub makes no alerts inside lists or
// other quotes.)
class AlertMarker final : public ParagraphTransformer {
 public:
  void transform(Node& paragraph, ParseContext& context) const override {
    Node* quote = paragraph.parent;
    // A quote is converted at most once: a later paragraph is not its first child, and after the
    // conversion its kind is no longer BlockQuote.
    if (quote == nullptr || quote->kind != kinds::BlockQuote || quote->firstChild != &paragraph ||
        quote->parent == nullptr || quote->parent->kind != kinds::Document) {
      return;
    }
    LineList& lines = paragraph.block->lines;
    const Segment first = lines.front();
    const std::string_view source = context.document().source();
    std::string_view marker;
    const std::optional<AlertKind> kind =
        markerKind(source.substr(first.start, first.stop - first.start), marker);
    if (!kind) return;
    // This may leave the paragraph without lines, when the marker was all it held.
    lines.erase(lines.begin(), lines.begin() + 1);
    quote->kind = alertKind();
    quote->kindValue = static_cast<std::uint32_t>(*kind);
    quote->extra = marker;
  }
};

WalkStatus renderAlert(RenderContext& context, const Node& node, bool entering) {
  std::string& out = context.out();
  // Runs on leaving too, so the closing tag also starts on a line of its own.
  context.ensureNewline();
  // Nothing but the marker: GitHub shows the quote as it is.
  if (node.firstChild == nullptr) {
    // Entering and leaving must take the same branch for the tags to pair up, so the children may
    // not change in between. "[!note]" comes out in its own letter case.
    if (entering) {
      out.append("<blockquote>\n<p>");
      out.append(node.extra);  // "[!", letters and "]": nothing to escape
      out.append("</p>\n");
    } else {
      out.append("</blockquote>\n");
    }
    return WalkStatus::Continue;
  }
  if (!entering) {
    out.append("</div>\n");
    return WalkStatus::Continue;
  }
  // The index is in range because transform() stores only positions that markerKind() found in
  // kStyles.
  const AlertStyle& style = kStyles[static_cast<std::size_t>(alertKindOf(node))];
  out.append("<div class=\"markdown-alert markdown-alert-");
  out.append(style.className);
  out.append("\">\n<p class=\"markdown-alert-title\"><svg class=\"octicon octicon-");
  out.append(style.icon);
  out.append(
      " mr-2\" viewBox=\"0 0 16 16\" version=\"1.1\" width=\"16\" height=\"16\" aria-hidden=\"true\"><path "
      "d=\"");
  out.append(style.path);
  out.append("\"></path></svg>");
  out.append(style.title);
  out.append("</p>\n");
  return WalkStatus::Continue;
}

}  // namespace

NodeKind alertKind() {
  // The kind is requested once, at the first call; the parser and renderer sides then compare
  // against the same value.
  static const NodeKind kind = nodeKind("Alert");
  return kind;
}

void AlertExtension::extend(Engine& engine) const {
  // One step ahead of the definitions, which count only at the start of a paragraph: in "[!NOTE]"
  // followed by "[a]: /b", the second line can be a definition only once the marker line is gone.
  engine.addParagraphTransformer(std::make_shared<AlertMarker>(), priority::kLinkReferenceDefinitions - 1);
  engine.addRenderFunction(alertKind(), renderAlert, priority::kExtensionRender);
}

}  // namespace tolva::markdown::ext
