/*
 * Reads a page's query and falls back to local images unless the choice names remote and fits the
 * current opening.
 */
#include "server/image_sources.h"

#include <string>

#include "http/query.h"

namespace tolva::server {

ImageSources imageSourcesOf(std::string_view rawQuery, std::uint64_t opening) {
  const http::QueryValues query = http::QueryValues::parse(rawQuery);
  if (query.first(kImagesQueryKey) != kRemoteImagesValue) return ImageSources::local;
  // Compared as text: for opening 7, "doc=07" gives local.
  if (query.has(kImagesDocumentKey) && query.first(kImagesDocumentKey) != std::to_string(opening)) {
    return ImageSources::local;
  }
  return ImageSources::remote;
}

}  // namespace tolva::server
