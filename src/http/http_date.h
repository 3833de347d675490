#pragma once
// HTTP dates ("Sun, 06 Nov 1994 08:49:37 GMT"), whole seconds, UTC.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tolva::http {

using SecondsTime = std::chrono::sys_seconds;

// The IMF-fixdate form of the time, truncated to seconds.
std::string formatHttpDate(std::chrono::system_clock::time_point time);

// Parses the three forms HTTP/1.1 accepts: IMF-fixdate, the obsolete RFC 850
// form ("Sunday, 06-Nov-94 08:49:37 GMT") and asctime ("Sun Nov  6 08:49:37
// 1994"). Nothing when the text is none of them.
std::optional<SecondsTime> parseHttpDate(std::string_view text);

}  // namespace tolva::http
