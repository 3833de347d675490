#pragma once
// Heading identifiers in GitHub's style: the lower-cased heading text with
// spaces turned into hyphens and everything but letters, numbers, "-" and "_"
// dropped, made unique within one page by a numeric suffix.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "markdown/identifier_source.h"

namespace tolva::markdown::ext {

// One page's identifier generator: create a fresh one per conversion so that
// identifiers depend only on the page's own headings.
class gitHubIDs : public IdentifierSource {
 public:
  // Returns a new identifier for the heading's raw source text and records
  // it as taken; the bytes stay valid as long as this generator. `nodeKind`
  // is ignored: every kind follows the same rule.
  std::string_view generate(std::string_view headingText, std::string_view nodeKind) override;
  // Records an identifier that a heading already carries, unchanged.
  void put(std::string_view id) override;

 private:
  // One identifier given out. A page has a few hundred headings at most, so
  // the set is a flat open-addressing table of views into the kept copies:
  // a lookup is a hash and mostly one probe, and nothing is allocated per
  // heading.
  struct Entry {
    std::string_view id;
    std::uint64_t hash = 0;
    // For a base identifier, the first suffix counter not yet known to be
    // taken. The set only grows, so skipping counters already tried changes
    // no result and keeps many equal headings from costing quadratic time.
    int nextSuffix = 1;
    bool taken = false;
  };

  // The entry of `id`, or the free entry where it would go.
  Entry& slot(std::string_view id, std::uint64_t hash);
  // Records `id` (not yet taken) in `entry`, its free slot; returns the kept copy.
  Entry& take(Entry& entry, std::string_view id, std::uint64_t hash);
  // A copy of `id` that lives as long as this generator.
  std::string_view keep(std::string_view id);

  std::vector<Entry> table_;  // a power of two long, at most half full
  std::size_t count_ = 0;
  static constexpr std::size_t kChunk = 4096;
  std::vector<std::unique_ptr<char[]>> chunks_;
  std::size_t chunkUsed_ = kChunk;
  std::string base_;       // room for the next base identifier (its size is the room)
  std::string candidate_;  // room for the next suffixed candidate
};

// The base identifier before de-duplication: lower-cased letters and numbers,
// "-" and "_" kept, each U+0020 turned into "-", everything else dropped;
// "heading" when nothing remains.
std::string gitHubBaseId(std::string_view headingText);

}  // namespace tolva::markdown::ext
