#pragma once
// Which request path elements may name a file below a served folder.

#include <string_view>

namespace tolva::http {

// False for an element that could mean something other than a plain name on
// some system: one with a backslash, a colon or a NUL byte, and the Windows
// device names (CON, PRN, AUX, NUL, COM1-9, LPT1-9, CONIN$, CONOUT$), with
// or without an extension or trailing spaces, in any letter case. Judged the
// same on every system so the server behaves alike everywhere.
bool isServableName(std::string_view element);

// True when every element of the "/"-separated path is servable.
bool isServablePath(std::string_view path);

}  // namespace tolva::http
