/*
 * Converts each byte from 0x80 to 0xFF with iconv and expects the same character from
 * unicode_of_cp437; without a converter the test is skipped.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include "text/code_page.h"

namespace {

// The C library's own table of code page 437 is the reference.
TEST(CodePageTest, TheTableIsTheCLibrarysCodePage437) {
  iconv_t converter = iconv_open("UTF-32LE", "CP437");
  // iconv_open's failure value is (iconv_t)-1.
  if (converter ==
      reinterpret_cast<iconv_t>(-1)) {  // NOLINT(performance-no-int-to-ptr)
    GTEST_SKIP() << "the C library has no CP437";
  }
  for (int byte = 0x80; byte < 0x100; ++byte) {
    char in = static_cast<char>(byte);
    unsigned char out[4] = {};
    // iconv advances these pointers and lowers the counts, so each byte needs them set afresh.
    char* in_next = &in;
    char* out_next = reinterpret_cast<char*>(out);
    std::size_t in_left = 1;
    std::size_t out_left = sizeof out;
    ASSERT_NE(iconv(converter, &in_next, &in_left, &out_next, &out_left),
              static_cast<std::size_t>(-1));
    // The low byte comes first: 0x9E gives A7 20 00 00, which makes 0x20A7.
    char32_t expected = out[0] | out[1] << 8 | out[2] << 16;
    EXPECT_EQ(unicode_of_cp437(static_cast<unsigned char>(byte)), expected)
        << std::hex << byte;
  }
  iconv_close(converter);
}

}  // namespace
