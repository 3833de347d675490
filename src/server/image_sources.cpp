#include "server/image_sources.h"

#include "http/query.h"

namespace tolva::server {

ImageSources imageSourcesOf(std::string_view rawQuery) {
  const bool remote = http::QueryValues::parse(rawQuery).first(kImagesQueryKey) == kRemoteImagesValue;
  return remote ? ImageSources::remote : ImageSources::local;
}

}  // namespace tolva::server
