/*
 * Turns template text into a flat list of pieces and replays that list for each page. Parsing
 * pairs each section's opening with its closing, so that execution can jump over a section without
 * searching for its end. The pieces are views into the parsed text, which must outlive the
 * template. Field values and conditions come from callbacks, so one parsed template serves many
 * pages.
 */
#include "server/page_template.h"

namespace tolva::server {

std::optional<PageTemplate> PageTemplate::parse(std::string_view text,
                                                const std::function<bool(std::string_view)>& knownField,
                                                std::string& error) {
  PageTemplate result;
  std::vector<std::size_t> openSections;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = text.find("{{", pos);
    if (start == std::string_view::npos) {
      result.pieces_.push_back({Kind::literal, text.substr(pos)});
      break;
    }
    if (start > pos) result.pieces_.push_back({Kind::literal, text.substr(pos, start - pos)});
    const std::size_t end = text.find("}}", start + 2);
    if (end == std::string_view::npos) {
      error = "unclosed placeholder at byte " + std::to_string(start);
      return std::nullopt;
    }
    std::string_view name = text.substr(start + 2, end - start - 2);
    Kind kind = Kind::field;
    if (!name.empty() && (name[0] == '#' || name[0] == '/')) {
      kind = name[0] == '#' ? Kind::open : Kind::close;
      name.remove_prefix(1);
    }
    if (!knownField(name)) {
      error = "unknown field \"" + std::string(name) + "\"";
      return std::nullopt;
    }
    if (kind == Kind::open) {
      // An index rather than a pointer, because the vector may move its pieces as it grows.
      openSections.push_back(result.pieces_.size());
    } else if (kind == Kind::close) {
      // A close must name the innermost open section, so {{#A}}{{#B}}{{/A}} is refused.
      if (openSections.empty() || result.pieces_[openSections.back()].text != name) {
        error = "unmatched {{/" + std::string(name) + "}}";
        return std::nullopt;
      }
      // The close piece is pushed just below, so the current size is the index it will get.
      result.pieces_[openSections.back()].closeIndex = result.pieces_.size();
      openSections.pop_back();
    }
    result.pieces_.push_back({kind, name});
    pos = end + 2;
  }
  if (!openSections.empty()) {
    error = "unclosed {{#" + std::string(result.pieces_[openSections.back()].text) + "}}";
    return std::nullopt;
  }
  return result;
}

void PageTemplate::execute(std::string& out, const std::function<void(std::string&, std::string_view)>& field,
                           const std::function<bool(std::string_view)>& flag) const {
  for (std::size_t i = 0; i < pieces_.size(); ++i) {
    const Piece& piece = pieces_[i];
    switch (piece.kind) {
      case Kind::literal:
        out.append(piece.text);
        break;
      case Kind::field:
        field(out, piece.text);
        break;
      case Kind::open:
        // Lands on the close piece and the loop's increment steps past it; sections nested inside
        // are skipped with it.
        if (!flag(piece.text)) i = piece.closeIndex;
        break;
      case Kind::close:
        break;
    }
  }
}

}  // namespace tolva::server
