#pragma once
// Query strings decoded the way HTML forms encode them.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolva::http {

class QueryValues {
 public:
  // Splits at "&" (and ";" is NOT a separator), decodes "+" as space and
  // percent escapes in keys and values. A pair with a malformed escape or a
  // raw ";" is dropped; the others are kept, in order.
  static QueryValues parse(std::string_view rawQuery);

  // The first value for the key, or "" when there is none.
  std::string first(std::string_view key) const;
  bool has(std::string_view key) const;
  const std::vector<std::pair<std::string, std::string>>& pairs() const { return pairs_; }

 private:
  std::vector<std::pair<std::string, std::string>> pairs_;
};

}  // namespace tolva::http
