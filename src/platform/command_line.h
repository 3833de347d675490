#pragma once
// The program's command line as UTF-8 strings.

#include <string>
#include <vector>

namespace tolva::platform {

// The arguments, the program name first. POSIX: argv as given. Windows: the
// wide command line split by the system's rules and converted to UTF-8, since
// argv there is in the ANSI code page and loses characters outside it.
std::vector<std::string> commandLineArguments(int argc, char** argv);

}  // namespace tolva::platform
