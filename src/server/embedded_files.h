#pragma once
// The files built into the executable (see tools/embed_files.py): the served
// assets under "assets/", and the page's own texts under "web/" and "sheets/".

#include <optional>
#include <span>
#include <string_view>

namespace tolva::server {

struct EmbeddedFile {
  std::string_view name;  // e.g. "assets/katex/fonts/KaTeX_Main-Regular.woff2"
  std::string_view data;  // points into the executable's read-only data
};

// The whole set; defined by the generated embedded_file_data.cpp.
std::span<const EmbeddedFile> embeddedFiles();

// The bytes of the file with exactly this name, or nothing.
std::optional<std::string_view> findEmbeddedFile(std::string_view name);

}  // namespace tolva::server
