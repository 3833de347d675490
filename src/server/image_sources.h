#pragma once
// Where a page's images may come from.

#include <cstdint>
#include <string_view>

namespace tolva::server {

// The viewer itself (and data and blob addresses) by default, so that
// reading a document tells no other site that it was read; other sites too
// when the reader asked for them on that page ("?images=remote").
enum class ImageSources { local, remote };

inline constexpr std::string_view kImagesQueryKey = "images";
inline constexpr std::string_view kRemoteImagesValue = "remote";
// The document the choice was made for ("&doc=N", the number of the
// opening its page carries): the same addresses serve another document
// after the open button or a recent file switched it, and a choice made
// for one document must not show another's images (its history entries
// and live updates keep the address).
inline constexpr std::string_view kImagesDocumentKey = "doc";

// The image sources a page request's query asks for, while the document
// of opening `opening` is the current one. A choice without a document
// number is taken as it stands (an address typed by the reader).
ImageSources imageSourcesOf(std::string_view rawQuery, std::uint64_t opening);

}  // namespace tolva::server
