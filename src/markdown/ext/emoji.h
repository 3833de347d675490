#pragma once
// Emoji shortcodes as GitHub writes them: ":name:", with a name from
// GitHub's list (gemoji), becomes the emoji character. Unknown names stay
// text, and so does a shortcode glued to a letter or digit on either side,
// so that times ("10:30:45") and words joined by colons ("a:b:c") are left
// alone. Code, raw HTML, autolinks and link destinations are never looked
// at (other parsers take them first).

#include <optional>
#include <string_view>

#include "markdown/engine.h"

namespace tolva::markdown::ext {

// The emoji (UTF-8) of shortcode `name` (without colons), if GitHub knows it.
std::optional<std::string_view> emojiForShortcode(std::string_view name);

class EmojiExtension : public Extension {
 public:
  void extend(Engine& engine) const override;
};

}  // namespace tolva::markdown::ext
