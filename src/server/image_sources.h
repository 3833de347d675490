#pragma once
// Where a page's images may come from.

#include <string_view>

namespace tolva::server {

// The viewer itself (and data and blob addresses) by default, so that
// reading a document tells no other site that it was read; other sites too
// when the reader asked for them on that page ("?images=remote").
enum class ImageSources { local, remote };

inline constexpr std::string_view kImagesQueryKey = "images";
inline constexpr std::string_view kRemoteImagesValue = "remote";

// The image sources a page request's query asks for.
ImageSources imageSourcesOf(std::string_view rawQuery);

}  // namespace tolva::server
