/*
 * Pins which file names count as Windows devices: letter case, an extension and spaces before it
 * make no difference, so "nul .md" matches.
 */
#include "platform/device_names.h"

#include <gtest/gtest.h>

namespace tolva::platform {
namespace {

TEST(DeviceNames, WindowsReservedNamesInEveryForm) {
  for (const char* name :
       {"CON", "con", "Prn", "aux", "NUL", "nul.md", "com1.md", "COM9", "lpt1.txt", "LPT3", "com\xC2\xB9.log",
        "lpt\xC2\xB3", "conin$", "CONOUT$", "nul .md", "aux  ", "Aux.tar.gz"}) {
    EXPECT_TRUE(isWindowsDeviceName(name)) << name;
  }
}

TEST(DeviceNames, OrdinaryNames) {
  // The port is a single digit from 1 or a superscript, so "com0" and "com10" are ordinary.
  for (const char* name : {"", "a.md", "com10", "com0", "lpt", "conx.md", "xcon", "nul_.md",
                           "com\xC2\xB9\xC2\xB9", ".nul", "auxiliary.md", "com1x"}) {
    EXPECT_FALSE(isWindowsDeviceName(name)) << name;
  }
}

}  // namespace
}  // namespace tolva::platform
