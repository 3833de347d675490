/*
 * Gives tests requests built in memory, response headers read with a fallback, and a folder on
 * disk for fixtures. TempFolder owns its folder for the lifetime of the object, so paths into it
 * stop being valid once it is destroyed.
 */
#pragma once
// Helpers for the HTTP tests: requests, temporary folders, a raw client.

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <random>
#include <string>
#include <utility>

#include "http/request.h"
#include "http/response.h"

namespace tolva::http::testing {

inline Request makeRequest(std::string method, std::string path,
                           std::initializer_list<std::pair<std::string, std::string>> headers = {},
                           std::string rawQuery = "") {
  Request request;
  request.method = std::move(method);
  request.path = std::move(path);
  request.rawQuery = std::move(rawQuery);
  // Built from the members, since the parameters have been moved from: path "/a" with query "x=1"
  // gives "/a?x=1", and an empty query adds no "?".
  request.target = request.path + (request.rawQuery.empty() ? "" : "?" + request.rawQuery);
  for (const auto& [name, value] : headers) request.headers.push_back(Header{name, value});
  return request;
}

inline std::string headerOr(const Response& response, std::string_view name, std::string fallback = "") {
  const auto value = response.header(name);
  return value ? std::string(*value) : fallback;
}

// A fresh folder under the system's temporary folder, removed at the end.
class TempFolder {
 public:
  TempFolder() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("tolva-http-" + std::to_string(random()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    // The error_code overloads keep the destructor from throwing. The owner's rights come back
    // first, because a folder that a test made unwritable could not be emptied.
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would delete the folder while the other object still used it.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Creates missing parents, so "a/b.txt" needs no makeFolder call. Binary mode keeps line endings
  // as given, and an existing file is replaced.
  void write(const std::string& relative, const std::string& content) const {
    const auto file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
  }
  void makeFolder(const std::string& relative) const {
    std::filesystem::create_directories(path_ / relative);
  }

 private:
  std::filesystem::path path_;
};

}  // namespace tolva::http::testing
