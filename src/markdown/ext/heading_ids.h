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
class GitHubIds : public IdentifierSource {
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
  // A heading text seen before, and the entry of its base identifier: a
  // text met again (a page's repeated "Example" or "Parameters") goes
  // straight to the suffixes, without making its base anew, since the base
  // depends on the text alone.
  struct Seen {
    std::string_view text;
    std::size_t base = 0;
  };
  // A place of a set: a page has a few hundred headings at most, so each set
  // is a flat open-addressing table of eight-byte places (8 KiB for a
  // thousand) holding an item's number and the low half of its hash: a
  // lookup is a hash and mostly one probe, a look at an item only where the
  // halves agree, and nothing is allocated per heading; growing moves
  // places, not items, and compares nothing.
  struct Slot {
    std::uint32_t item = 0;  // index of the item + 1; 0 for a free place
    std::uint32_t hash = 0;
  };

  // The place in `slots` (a power of two long, at most half full) of the
  // item with `hash` for which same(index) holds, or the free place where it
  // would go.
  template <class Same>
  static Slot& find(std::vector<Slot>& slots, std::uint64_t hash, const Same& same);
  // Fills `place`, a free place of `slots`, with item `count` - 1 (the
  // newest of `count`), then doubles the table when it is over half full:
  // `place` is not valid afterwards.
  static void fill(std::vector<Slot>& slots, Slot& place, std::size_t count, std::uint64_t hash);
  // The place of identifier `id`, or the free place where it would go.
  Slot& slot(std::string_view id, std::uint64_t hash);
  // Records `id` (not yet taken) at `place`, its free place; returns the
  // new entry's index. `place` is not valid afterwards.
  std::size_t take(Slot& place, std::string_view id, std::uint64_t hash);
  // A copy of `bytes` that lives as long as this generator.
  std::string_view keep(std::string_view bytes);

  std::vector<Slot> slots_;  // of entries_
  std::vector<Entry> entries_;
  std::vector<Slot> seenSlots_;  // of seen_
  std::vector<Seen> seen_;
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
