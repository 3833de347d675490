/*
 * Finds a built-in file by exact name in a linear scan; the first match wins.
 */
#include "server/embedded_files.h"

namespace tolva::server {

std::optional<std::string_view> findEmbeddedFile(std::string_view name) {
  for (const EmbeddedFile& file : embeddedFiles()) {
    if (file.name == name) return file.data;
  }
  return std::nullopt;
}

}  // namespace tolva::server
