/*
 * Stores the link references of a conversion and passes parsers what they need from the engine's
 * conversion state. Adding and finding both normalise the label, hash it and probe the index in
 * linear steps, so they must agree on key, hash and probe order. Index slots refer to references_,
 * whose views point into the source text or into kept_, so reset() empties all three together.
 */
#include "markdown/parse_context.h"

#include <algorithm>
#include <cstring>

#include "markdown/engine_impl.h"
#include "markdown/entities.h"
#include "text/short_hash.h"

namespace tolva::markdown {

Document& ParseContext::document() {
  return *conversion->document;
}

const LinkReference* ParseContext::findLinkReference(std::string_view label) const {
  if (references_.empty()) return nullptr;
  const std::string key = normalizeLabel(label);
  const std::uint64_t hash = text::shortHash(key);
  // The index size is a power of two (64, then doubled), so the mask wraps the probe back to slot
  // 0.
  const std::size_t mask = referenceIndex_.size() - 1;
  for (std::size_t at = hash & mask; referenceIndex_[at] != 0; at = (at + 1) & mask) {
    const StoredReference& stored = references_[referenceIndex_[at] - 1];
    if (stored.hash == hash && stored.label == key) return &stored.reference;
  }
  return nullptr;
}

bool ParseContext::addLinkReference(std::string_view label, std::string_view destination,
                                    std::string_view title) {
  const std::string key = normalizeLabel(label);
  if (key.empty()) return false;
  const std::uint64_t hash = text::shortHash(key);
  // Keeps at least half the slots zero, which is what ends the probe loops. With 32 references
  // stored, 2 * 33 = 66 exceeds 64, so the next one grows the index to 128 slots.
  if (2 * (references_.size() + 1) > referenceIndex_.size()) {
    referenceIndex_.assign(std::max<std::size_t>(64, 2 * referenceIndex_.size()), 0);
    const std::size_t mask = referenceIndex_.size() - 1;
    // Stored labels are distinct, so reinserting needs only a free slot and no label comparison.
    for (std::size_t i = 0; i < references_.size(); ++i) {
      std::size_t at = references_[i].hash & mask;
      while (referenceIndex_[at] != 0) at = (at + 1) & mask;
      referenceIndex_[at] = static_cast<std::uint32_t>(i + 1);
    }
  }
  const std::size_t mask = referenceIndex_.size() - 1;
  std::size_t at = hash & mask;
  for (; referenceIndex_[at] != 0; at = (at + 1) & mask) {
    const StoredReference& stored = references_[referenceIndex_[at] - 1];
    if (stored.hash == hash && stored.label == key) return false;
  }
  // A label that normalising leaves as it is needs no copy of its own.
  references_.push_back({keep(key == label ? label : std::string_view(key)), hash,
                         LinkReference{keep(destination), keep(title)}});
  // The probe stopped at this free slot; the size after the push is the new entry's index plus
  // one, leaving 0 to mean empty.
  referenceIndex_[at] = static_cast<std::uint32_t>(references_.size());
  return true;
}

std::string_view ParseContext::keep(std::string_view bytes) {
  if (bytes.empty()) return {};
  // Bytes of the text being converted live as long as the conversion.
  if (conversion != nullptr) {
    const std::string_view source = conversion->document->source();
    if (bytes.data() >= source.data() && bytes.data() + bytes.size() <= source.data() + source.size())
      return bytes;
  }
  char* at = kept_.allocate(bytes.size());
  std::memcpy(at, bytes.data(), bytes.size());
  return {at, bytes.size()};
}

void ParseContext::notePart(const void* key) {
  if (conversion == nullptr) return;
  const auto& keys = conversion->partNoteKeys;
  for (std::size_t index = 0; index < keys.size(); ++index) {
    // Bit n of partNotes stands for partNoteKeys[n]; a key listed twice sets both bits.
    if (keys[index] == key) conversion->partNotes |= std::uint64_t{1} << index;
  }
}

void ParseContext::reset() {
  blockOffset_ = -1;
  blockIndent_ = 0;
  surveying_ = false;
  references_.clear();
  referenceIndex_.clear();
  kept_.clear();
  states_.clear();
  conversion = nullptr;
}

}  // namespace tolva::markdown
