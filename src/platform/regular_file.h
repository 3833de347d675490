#pragma once
// Reading a whole file that anyone may have put in the program's way: a pipe,
// a device or a link to one under an ordinary name, a file that grows while
// it is read. Documents and the settings files are read this way.

#include <cstdint>
#include <limits>
#include <string>

#include "platform/file_info.h"

namespace tolva::platform {

// How far a file may grow while it is read; the rest waits for the next read
// (whose newer change stamp the page will see).
inline constexpr std::uint64_t kGrowthMargin = 64 * 1024;

struct FileRead {
  enum class Outcome {
    read,        // `content` holds the file
    missing,     // no such file, or a folder on its path is missing
    notRegular,  // a pipe, socket or device, also behind a link: never read
    tooLarge,    // larger than the caller's limit: nothing read
    failed,      // anything else, a folder included
  };
  Outcome outcome = Outcome::failed;
  // The opened file's metadata, taken before its first byte was read: a save
  // that comes later shows as a newer stamp, never as an older one. Set for
  // `read` and `tooLarge`.
  FileInfo info;
  // Where the opened file really is (links resolved, taken from the open
  // file itself where the system can tell, so no link swapped in after the
  // open can mislead it); empty when unknown. Set for `read` and `tooLarge`.
  std::string location;
  std::string content;
  // Unless read: the operation, the file and the system's message
  // ("open /x/a.md: no such file or directory").
  std::string error;
};

// Opens the file without waiting (opening a FIFO that has no writer would
// wait for one), refuses anything but a regular file, and reads at most the
// size the open file reported plus kGrowthMargin. On Windows a last element
// that names a device ("com1.md") is refused before anything is opened.
FileRead readRegularFile(const std::string& path,
                         std::uint64_t maxBytes = std::numeric_limits<std::uint64_t>::max());

}  // namespace tolva::platform
