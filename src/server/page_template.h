#pragma once
// The page template: fixed markup with {{Field}} placeholders and one kind of
// condition, {{#Flag}}...{{/Flag}}. Parsed once; executed by many requests.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolva::server {

class PageTemplate {
 public:
  // Parses the text; nothing (and `error` set) when a placeholder is
  // malformed, unknown to `knownField`, or a condition is not closed.
  static std::optional<PageTemplate> parse(std::string_view text,
                                           const std::function<bool(std::string_view)>& knownField,
                                           std::string& error);

  // Writes the page: literal text as is, each field as `field` returns it
  // (already escaped for its place), conditions by `flag`.
  void execute(std::string& out, const std::function<void(std::string&, std::string_view)>& field,
               const std::function<bool(std::string_view)>& flag) const;

 private:
  enum class Kind { literal, field, open, close };
  struct Piece {
    Kind kind;
    std::string_view text;       // literal text, or the field / flag name
    std::size_t closeIndex = 0;  // for `open`: the index of its `close`
  };
  std::vector<Piece> pieces_;
};

}  // namespace tolva::server
