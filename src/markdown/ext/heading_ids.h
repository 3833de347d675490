#pragma once
// Heading identifiers in GitHub's style: the lower-cased heading text with
// spaces turned into hyphens and everything but letters, numbers, "-" and "_"
// dropped, made unique within one page by a numeric suffix.

#include <string>
#include <string_view>
#include <unordered_map>

#include "markdown/identifier_source.h"

namespace tolva::markdown::ext {

// One page's identifier generator: create a fresh one per conversion so that
// identifiers depend only on the page's own headings.
class GitHubIds : public IdentifierSource {
 public:
  // Returns a new identifier for the heading's raw source text and records
  // it as taken; the bytes stay valid as long as this generator. `nodeKind`
  // is ignored: every kind follows the same rule.
  std::string_view generate(std::string_view headingText, std::string_view nodeKind) override;
  // Records an identifier that a heading already carries, unchanged.
  void put(std::string_view id) override;

 private:
  // Every identifier given out or put, with the first suffix counter not yet
  // known to be taken on it as a base. The set only grows, so skipping
  // counters already tried changes no result and keeps many equal headings
  // from costing quadratic time. Node keys stay put, so identifiers are
  // handed out as views of them.
  std::unordered_map<std::string, int> nextSuffix_;
};

// The base identifier before de-duplication: lower-cased letters and numbers,
// "-" and "_" kept, each U+0020 turned into "-", everything else dropped;
// "heading" when nothing remains.
std::string gitHubBaseId(std::string_view headingText);

}  // namespace tolva::markdown::ext
