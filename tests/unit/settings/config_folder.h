/*
 * Construction makes the folder, notes the old variable and redirects it; destruction puts the
 * variable back and then removes the folder, while the helpers in between write files into the
 * program's subfolder or read their raw bytes. The environment belongs to the whole process, so
 * objects whose lifetimes overlap must end in reverse order of construction for the outer value to
 * return.
 */
#pragma once
// A temporary configuration folder for one test: XDG_CONFIG_HOME points at a
// fresh folder while the object lives, so the real one is never touched.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>

namespace tolva::settings::testing {

class ConfigFolder {
 public:
  ConfigFolder() {
    std::random_device random;
    root_ = std::filesystem::temp_directory_path() /
            ("tolva-settings-test-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(root_);
    // Copied before setenv runs, because the pointer from getenv may go stale once the variable
    // changes. An unset variable leaves nullopt, which the destructor tells apart from one set to
    // an empty string.
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) oldValue_ = old;
    ::setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
  }
  ~ConfigFolder() {
    if (oldValue_) {
      ::setenv("XDG_CONFIG_HOME", oldValue_->c_str(), 1);
    } else {
      ::unsetenv("XDG_CONFIG_HOME");
    }
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(root_, ignored);
  }
  ConfigFolder(const ConfigFolder&) = delete;
  ConfigFolder& operator=(const ConfigFolder&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path programFolder() const { return root_ / "tolva"; }
  std::filesystem::path file(const std::string& name) const { return programFolder() / name; }

  void write(const std::string& name, const std::string& content) const {
    std::filesystem::create_directories(programFolder());
    std::ofstream(file(name), std::ios::binary) << content;
  }

  std::optional<std::string> read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
  }

 private:
  std::filesystem::path root_;
  std::optional<std::string> oldValue_;
};

}  // namespace tolva::settings::testing
