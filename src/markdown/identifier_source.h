#pragma once
// Where heading identifiers come from. One source serves one conversion.

#include <string_view>

namespace tolva::markdown {

class IdentifierSource {
 public:
  virtual ~IdentifierSource();
  // A new identifier for a heading whose raw source text is `headingText`
  // (markup still in it); `nodeKind` is "heading". The source records it as
  // taken; the bytes stay valid as long as the source.
  virtual std::string_view generate(std::string_view headingText, std::string_view nodeKind) = 0;
  // Records an identifier that a heading already carries as taken.
  virtual void put(std::string_view id) = 0;
};

}  // namespace tolva::markdown
