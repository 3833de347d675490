#pragma once
// Alerts as GitHub writes them: a top-level block quote whose first line is
// "[!NOTE]", "[!TIP]", "[!IMPORTANT]", "[!WARNING]" or "[!CAUTION]" alone
// (any letter case) becomes a titled, coloured box, <div class="markdown-alert
// markdown-alert-KIND"> with an icon and a Korean title before the rest of the
// quote. A quote that holds nothing but the marker stays a quote.

#include <cstdint>

#include "markdown/engine.h"
#include "markdown/node.h"

namespace tolva::markdown::ext {

enum class AlertKind : std::uint8_t { Note, Tip, Important, Warning, Caution };

// Node kind "Alert": the block quote, with its kind in Node::kindValue and
// the marker as written in Node::extra.
NodeKind alertKind();
inline AlertKind alertKindOf(const Node& alert) {
  return static_cast<AlertKind>(alert.kindValue);
}

class AlertExtension : public Extension {
 public:
  void extend(Engine& engine) const override;
};

}  // namespace tolva::markdown::ext
