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
  // One identifier given out, in the order given.
  struct Entry {
    std::string_view id;
    // For a base identifier, the first suffix counter not yet known to be
    // taken. The set only grows, so skipping counters already tried changes
    // no result and keeps many equal headings from costing quadratic time.
    int nextSuffix = 1;
  };
  // A place of the set: a page has a few hundred headings at most, so the
  // set is a flat open-addressing table of eight-byte places (8 KiB for a
  // thousand identifiers) holding an entry's number and the low half of its
  // hash: a lookup is a hash and mostly one probe, a look at an entry only
  // where the halves agree, and nothing is allocated per heading; growing
  // moves places, not entries, and compares nothing.
  struct Slot {
    std::uint32_t entry = 0;  // index into entries_ + 1; 0 for a free place
    std::uint32_t hash = 0;
  };

  // The place of `id`, or the free place where it would go.
  Slot& slot(std::string_view id, std::uint64_t hash);
  // Records `id` (not yet taken) at `place`, its free place; returns the
  // new entry, whose id is the kept copy. Places move as the table grows:
  // `place` is not valid afterwards.
  Entry& take(Slot& place, std::string_view id, std::uint64_t hash);
  // A copy of `id` that lives as long as this generator.
  std::string_view keep(std::string_view id);

  std::vector<Slot> slots_;  // a power of two long, at most half full
  std::vector<Entry> entries_;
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
