#pragma once
// File types that the system itself has registered, for the HTTP layer's
// extension table.

#include <optional>
#include <string>
#include <string_view>

namespace tolva::platform {

// The media type the system registers for an extension (with its dot, in
// lower case): on Windows the "Content Type" of HKEY_CLASSES_ROOT\<ext>, read
// once; a plain-text type for ".js", which some systems carry by mistake, is
// ignored. Nothing on other systems or when there is no registration.
std::optional<std::string> systemMediaType(std::string_view lowerExtension);

// One registration as the table takes it: the extension in lower case and the
// type, with "; charset=utf-8" added to a text type that names no charset.
// Nothing for what must not reach a header (control characters, non-ASCII,
// no "/"), for names that are not extensions, and for a plain-text ".js".
struct MediaTypeRegistration {
  std::string extension;
  std::string type;
};
std::optional<MediaTypeRegistration> acceptedRegistration(std::string_view extension, std::string_view type);

}  // namespace tolva::platform
