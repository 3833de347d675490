#pragma once
// The names Windows keeps for its devices. A path whose last element is such
// a name opens the device, not a file, in any folder: a serial port may never
// answer, the console waits for input.

#include <string_view>

namespace tolva::platform {

// True for CON, PRN, AUX, NUL, COM1-9, LPT1-9 (also with the superscript
// digits one to three) and CONIN$ / CONOUT$, in any letter case, with or
// without an extension and with trailing spaces before it ("nul.md",
// "COM1 .txt"), as Windows itself reads them.
bool isWindowsDeviceName(std::string_view element);

}  // namespace tolva::platform
