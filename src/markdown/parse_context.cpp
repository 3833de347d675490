#include "markdown/parse_context.h"

#include "markdown/engine_impl.h"
#include "markdown/entities.h"

namespace tolva::markdown {

Document& ParseContext::document() {
  return *conversion->document;
}

const LinkReference* ParseContext::findLinkReference(std::string_view label) const {
  if (references_.empty()) return nullptr;
  auto found = references_.find(normalizeLabel(label));
  return found == references_.end() ? nullptr : &found->second;
}

bool ParseContext::addLinkReference(std::string_view label, LinkReference reference) {
  std::string key = normalizeLabel(label);
  if (key.empty()) return false;
  return references_.emplace(std::move(key), std::move(reference)).second;
}

void ParseContext::reset() {
  blockOffset_ = -1;
  blockIndent_ = 0;
  surveying_ = false;
  references_.clear();
  states_.clear();
  conversion = nullptr;
}

}  // namespace tolva::markdown
