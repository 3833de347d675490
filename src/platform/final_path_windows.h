#pragma once
// The final path of an open file or folder (links and junctions resolved),
// shared by the real-path lookup and the reading of documents. Windows only.

#include <windows.h>

#include <optional>
#include <string>

namespace tolva::platform {

// "C:\x\a.md" or "\\server\share\a.md" (the "\\?\" prefix taken off); nothing
// when the system cannot tell.
std::optional<std::string> finalPathOf(HANDLE handle);

}  // namespace tolva::platform
