#pragma once
// What a conversion came to: done, or failed with a message for the reader.

#include <string>
#include <utility>

namespace tolva::markdown {

class ConvertResult {
 public:
  static ConvertResult done() { return ConvertResult(); }
  static ConvertResult failed(std::string message) { return ConvertResult(std::move(message)); }

  bool ok() const { return !failed_; }
  // Why the conversion failed; empty when it succeeded.
  const std::string& error() const { return error_; }

  bool operator==(const ConvertResult&) const = default;

 private:
  ConvertResult() = default;
  explicit ConvertResult(std::string message) : failed_(true), error_(std::move(message)) {}

  bool failed_ = false;
  std::string error_;
};

}  // namespace tolva::markdown
