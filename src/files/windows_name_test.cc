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
      // A device with a colon is the device: "NUL:" is not four letters of
      // a file's name.
      {"NUL:", false},
      {"COM1:", false},
      {"com5:", false},
      {"AUX:", false},
      {"NUL:.txt", false},
      {"sub\\LPT1:", false},
      {"C:NUL:", false},
      {"NUL :", false},
      // Any other colon than a drive's names an NTFS stream.
      {"VOXA.CFG:x", false},
      {"VOXA.CFG:x:$DATA", false},
      {"VOXA.CFG::$DATA", false},
      {"C:\\MAIL\\VOXA.CFG:hidden", false},
      {"sub:dir\\VOXA.CFG", false},
      {"1:VOXA.CFG", false},  // no drive is named 1
      {":VOXA.CFG", false},
      // A long-path name is checked past its prefix; the rest of the
      // device namespace names devices.
      {"\\\\?\\C:\\VOXA.CFG", true},
      {"\\\\?\\c:\\MAIL\\VOXA.CFG", true},
      {"\\\\?\\UNC\\hub\\mail\\VOXA.CFG", true},
      {"\\\\?\\unc\\hub\\mail\\VOXA.CFG", true},
      {"\\\\hub\\mail\\VOXA.CFG", true},
      {"\\\\?\\C:\\VOXA.CFG:x", false},
      {"\\\\?\\UNC\\hub\\mail\\VOXA.CFG:x", false},
      {"\\\\?\\C:\\MAIL\\NUL", false},
      {"\\\\?\\C:\\VOXA.CFG.", false},
      {"\\\\?\\C:", false},
      {"\\\\?\\C:VOXA.CFG", false},
      {"\\\\?\\C:/VOXA.CFG", false},
      {"\\\\?\\UNC", false},
      {"\\\\?\\GLOBALROOT\\Device\\Null", false},
      {"\\\\?\\Volume{0}\\VOXA.CFG", false},
      {"\\\\.\\C:\\VOXA.CFG", false},
      {"\\\\.\\COM1", false},
      {"\\\\.\\PhysicalDrive0", false},
      {"//?/C:/VOXA.CFG", false},
      {"/\\?\\C:\\VOXA.CFG", false},
      {"C:VOXA.CFG", true},
      {"c:\\VOXA.CFG", true},
      {"C:", true},  // no file at all: the open tells
  };
  for (const auto& c : cases) {
    EXPECT_EQ(names_exactly_one_file(c.name), c.allowed) << c.name;
  }
}

TEST(WindowsNameTest, EachRefusalHasItsFault) {
  const struct {
    const char* name;
    open_failure fault;
  } cases[] = {
      {"VOXA.CFG", open_failure::none},
      {"C:\\MAIL\\VOXA.CFG", open_failure::none},
      {"NUL", open_failure::device},
      {"NUL:", open_failure::device},
      {"NUL:.txt", open_failure::device},
      {"COM5:", open_failure::device},
      {"sub\\aux.cfg", open_failure::device},
      {"NUL.", open_failure::device},
      {"VOXA.CFG:x", open_failure::stream},
      {"VOXA.CFG:", open_failure::stream},
      {"VOXA.CFG.", open_failure::dropped_ending},
      {"VOXA.CFG ", open_failure::dropped_ending},
      {"\\\\?\\C:\\VOXA.CFG", open_failure::none},
      {"\\\\?\\C:\\VOXA.CFG:x", open_failure::stream},
      {"\\\\?\\C:\\VOXA.CFG ", open_failure::dropped_ending},
      {"\\\\?\\C:\\AUX.CFG", open_failure::device},
      {"\\\\.\\PhysicalDrive0", open_failure::device},
      {"\\\\?\\C:", open_failure::device},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(windows_name_fault_of(c.name), c.fault) << c.name;
  }
}

}  // namespace
