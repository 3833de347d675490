#pragma once
// Escaping for HTML output, shared by the core renderer and extensions.

#include <string>
#include <string_view>

namespace tolva::markdown {

// Appends `text` with & < > " written as entities.
void escapeHtml(std::string& out, std::string_view text);

// Appends a URL for an href/src attribute as CommonMark renderers do:
// bytes outside the safe set are percent-encoded (existing %XX kept), then
// & and ' written as entities.
void escapeHref(std::string& out, std::string_view url);

}  // namespace tolva::markdown
