#pragma once
// Heading identifiers in GitHub's style: the lower-cased heading text with
// spaces turned into hyphens and everything but letters, numbers, "-" and "_"
// dropped, made unique within one page by a numeric suffix.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "markdown/identifier_source.h"

namespace tolva::markdown::ext {

// One page's identifier generator: create a fresh one per conversion so that
// identifiers depend only on the page's own headings.
class gitHubIDs : public IdentifierSource {
 public:
  // Returns a new identifier for the heading's raw source text and records
  // it as taken. `nodeKind` is ignored: every kind follows the same rule.
  std::string generate(std::string_view headingText, std::string_view nodeKind) override;
  // Records an identifier that a heading already carries, unchanged.
  void put(std::string_view id) override;

 private:
  // A copy of `id` that lives as long as this generator.
  std::string_view keep(std::string_view id);

  // The identifiers taken, as views of the copies kept here.
  std::unordered_set<std::string_view> used_;
  // Per base identifier, the first suffix counter not yet known to be taken.
  // `used_` only grows, so skipping counters already tried changes no result
  // and keeps many equal headings from costing quadratic time.
  std::unordered_map<std::string_view, int> nextCounter_;
  static constexpr std::size_t kChunk = 4096;
  std::vector<std::unique_ptr<char[]>> chunks_;
  std::size_t chunkUsed_ = kChunk;
  std::string base_;  // room for the next base identifier
};

// The base identifier before de-duplication: lower-cased letters and numbers,
// "-" and "_" kept, each U+0020 turned into "-", everything else dropped;
// "heading" when nothing remains.
std::string gitHubBaseId(std::string_view headingText);

}  // namespace tolva::markdown::ext
