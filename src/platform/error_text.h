#pragma once
// The system's own words for an error, as the program shows them to a user.

#include <string>
#include <system_error>

namespace tolva::platform {

// The system's message for the error in UTF-8, without a final full stop.
// On Windows a system error (a Windows or Winsock code) is read from the
// system's message table as wide text (FormatMessageW), so a Korean system's
// message arrives whole whatever the ANSI code page; elsewhere, and for other
// categories, the category's own message (strerror's on POSIX systems).
std::string errorText(const std::error_code& code);

}  // namespace tolva::platform
