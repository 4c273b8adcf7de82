#include "files/windows_name.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowsNameTest, NamesThatWindowsWouldTakeForAnotherFileAreRefused) {
  const struct {
    const char* name;
    bool allowed;
  } cases[] = {
      {"HUB.CFG", true},
      {"sub\\HUB.CFG", true},
      {"C:\\MAIL\\VOXA.CFG", true},
      {"CONFIG.CFG", true},  // begins with CON, is not CON
      {"NULL", true},
      {"COM10", true},
      {"COM0", true},
      {"LPT", true},
      {"AUXILIARY.CFG", true},
      {"sub.d\\x", true},  // a dot in a folder's name, not in the last part
      {"HUB.CFG.bak", true},
      {"", true},  // no file at all: the open tells
      // The system drops the dots and spaces that end a name.
      {"HUB.CFG.", false},
      {"HUB.CFG ", false},
      {"HUB.CFG...  ", false},
      {"sub\\x.", false},
      {".", false},
      {"..", false},
      // Devices, in every folder, in any case, with or without extension.
      {"NUL", false},
      {"nul", false},
      {"Aux", false},
      {"CON", false},
      {"PRN", false},
      {"AUX.CFG", false},
      {"NUL.tar.gz", false},
      {"NUL .CFG", false},
      {"sub\\nul", false},
      {"sub/Con.txt", false},
      {"C:NUL", false},
      {"C:\\MAIL\\AUX.CFG", false},
      {"COM1", false},
      {"com9", false},
      {"LPT1", false},
      {"lpt9.cfg", false},
      {"COM\xfd", false},  // COM with the superscript two of code page 437
      {"CONIN$", false},
      {"conout$", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(names_exactly_one_file(c.name), c.allowed) << c.name;
  }
}

}  // namespace
