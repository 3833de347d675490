#pragma once
// What start-up tells the user, in Korean: where the page is, that no
// browser could be opened, and why start-up gave up.

#include <string>
#include <string_view>

namespace tolva::app {

// The line that start-up always writes to standard error: the address the
// browser is sent to, for a user to open by hand when no browser appears.
std::string addressLine(std::string_view url);

// The line written when the browser launch was seen to fail.
std::string browserFailedLine();

// The message box's text for that case: the address on a line of its own,
// and how to copy it out of the box.
std::string browserFailedNotice(std::string_view url);

// The messages of the start-up failures that end through `fatal`: what the
// program was doing, and the system's own reason after a colon.
std::string listenFailed(std::string_view reason);
std::string serveFailed(std::string_view reason);
std::string noAbsolutePath(std::string_view path);
std::string noRandomSource();
std::string missingBuiltInFile(std::string_view name);
std::string badPageTemplate(std::string_view reason);

}  // namespace tolva::app
