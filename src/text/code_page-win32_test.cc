#include <gtest/gtest.h>
#include <windows.h>

#include "text/code_page.h"

namespace {

// Windows' own table of code page 437 is the reference.
TEST(CodePageTest, TheTableIsWindowsCodePage437) {
  for (int byte = 0x80; byte < 0x100; ++byte) {
    char in = static_cast<char>(byte);
    wchar_t out = 0;
    ASSERT_EQ(MultiByteToWideChar(437, MB_ERR_INVALID_CHARS, &in, 1, &out, 1),
              1);
    EXPECT_EQ(unicode_of_cp437(static_cast<unsigned char>(byte)),
              static_cast<char32_t>(out))
        << std::hex << byte;
  }
}

}  // namespace
