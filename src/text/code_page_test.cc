/*
 * Checks the code page 437 conversions in both directions, and the caret form of control bytes,
 * against tables of literal cases and loops over all 256 byte values. The UTF-8 cases go through
 * one helper, which gathers the text written, the input taken and the worst flaw, so that a test
 * can compare each by itself. The tests share no state and can run in any order.
 */
#include "text/code_page.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct decoded {
  std::string text;
  std::size_t used;
  input_flaw flaw;
};

// Capacity must not exceed 64, the size of the array the decoder writes into. The string is built
// from the written count, so a zero byte in the output survives.
decoded decode(const std::string& utf8, bool more_may_follow = false,
               std::size_t capacity = 64) {
  char output[64];
  decoded_text result = decode_utf8_line(utf8.data(), utf8.size(), output,
                                         capacity, more_may_follow);
  return {std::string(output, result.written), result.used, result.flaw};
}

TEST(CodePageTest, EveryByteGoesToUtf8AndBackUnchanged) {
  for (int byte = 0; byte < 256; ++byte) {
    char text = static_cast<char>(byte);
    // Three bytes is the room encode_utf8 asks for per input byte.
    char utf8[3];
    std::size_t size = encode_utf8(&text, 1, utf8);
    // The flaw is left unchecked here, since control bytes come back flagged though unchanged.
    decoded back = decode(std::string(utf8, size));
    EXPECT_EQ(back.text, std::string(1, text)) << byte;
    EXPECT_EQ(back.used, size) << byte;
    EXPECT_EQ(
        cp437_of_unicode(unicode_of_cp437(static_cast<unsigned char>(byte))),
        byte)
        << byte;
  }
}

// Expected strings are split after some hex escapes because a following letter such as d or e
// would be read as another hex digit. Each byte of a malformed sequence gives its own '?', so the
// three bytes of the surrogate give three.
TEST(CodePageTest, Utf8IsDecodedIntoCodePage437) {
  const struct {
    const char* utf8;
    const char* expected;
    input_flaw flaw;
  } cases[] = {
      {"Z\u00fcrich S\u00fcd",
       "Z\x81rich S\x81"
       "d",
       input_flaw::none},
      {"Gr\u00fc\u00dfe \u00ab\u2588\u00bb",
       "Gr\x81\xe1"
       "e \xae\xdb\xaf",
       input_flaw::none},
      {"a\tb", "a\tb", input_flaw::none},
      {"\u20acuro", "?uro", input_flaw::not_in_code_page},
      {"\U0001F600", "?", input_flaw::not_in_code_page},
      {"\u263a", "?", input_flaw::not_in_code_page},    // 437's glyph of 0x01
      {"\xc2\x80", "?", input_flaw::not_in_code_page},  // a C1 control
      {"ab\x1b[Dc", "ab\x1b[Dc", input_flaw::control_character},
      {"a\x7f", "a\x7f", input_flaw::control_character},
      {"\x01\u20ac", "\x01?", input_flaw::not_in_code_page},
      {"\xff", "?", input_flaw::not_in_encoding},
      {"\xc0\xaf", "??", input_flaw::not_in_encoding},       // overlong '/'
      {"\xed\xa0\x80", "???", input_flaw::not_in_encoding},  // a surrogate
      {"\xf4\x90\x80\x80", "????", input_flaw::not_in_encoding},
      {"\xc3(", "?(", input_flaw::not_in_encoding},
      {"\xc3", "?", input_flaw::not_in_encoding},  // cut, and nothing follows
  };
  for (const auto& c : cases) {
    decoded result = decode(c.utf8);
    EXPECT_EQ(result.text, c.expected) << c.utf8;
    EXPECT_EQ(result.flaw, c.flaw) << c.utf8;
  }
}

TEST(CodePageTest, DecodingStopsAfterALineAndBeforeACutCharacter) {
  decoded line = decode("ab\ncd");
  EXPECT_EQ(line.text, "ab\n");
  EXPECT_EQ(line.used, 3u);

  decoded marked = decode(
      "ab\x1a"
      "cd");
  EXPECT_EQ(marked.text, "ab\x1a");

  // The rest of a cut character may still come: it is left for later.
  decoded cut = decode("a\xe2\x82", true);
  // The two bytes of the unfinished character are not counted as used, so a caller can offer them
  // again with what follows.
  EXPECT_EQ(cut.text, "a");
  EXPECT_EQ(cut.used, 1u);
  EXPECT_EQ(cut.flaw, input_flaw::none);

  // Unless what came of it already breaks it.
  EXPECT_EQ(decode("a\xe2x", true).flaw, input_flaw::not_in_encoding);

  // Each character takes two bytes of input and one of output: room for two stops the decoder at 4
  // of the 6 bytes.
  decoded full = decode("\u00fc\u00fc\u00fc", false, 2);
  EXPECT_EQ(full.text, "\x81\x81");
  EXPECT_EQ(full.used, 4u);
}

// Surrogates are listed as separate units, so the pair stays two elements even where wchar_t is 32
// bits wide.
TEST(CodePageTest, Utf16IsDecodedIntoCodePage437) {
  const struct {
    std::wstring utf16;
    const char* expected;
    input_flaw flaw;
    bool more_may_follow;
  } cases[] = {
      {L"B\u00fcro\r\n", "B\x81ro\r\n", input_flaw::none, false},
      {L"\u20acuro", "?uro", input_flaw::not_in_code_page, false},
      {std::wstring{0xD83D, 0xDE00}, "?", input_flaw::not_in_code_page, false},
      {std::wstring{0xDE00, L'a'}, "?a", input_flaw::not_in_encoding, false},
      {std::wstring{L'a', 0xD83D}, "a", input_flaw::none, true},
      {L"\x01x", "\x01x", input_flaw::control_character, false},
  };
  for (const auto& c : cases) {
    char output[16];
    decoded_text result =
        decode_utf16_line(c.utf16.data(), c.utf16.size(), output, sizeof output,
                          c.more_may_follow);
    EXPECT_EQ(std::string(output, result.written), c.expected) << c.expected;
    EXPECT_EQ(result.flaw, c.flaw) << c.expected;
  }
  wchar_t wide[3];
  encode_utf16("\xae\x81\x41", 3, wide);
  EXPECT_EQ(std::wstring(wide, 3),
            L"\u00ab\u00fc"
            L"A");
}

}  // namespace

namespace {

TEST(CodePageTest, ControlBytesAreShownAsACaretAndALetter) {
  // Every byte below 32 but tab, and DEL; the rest as they are.
  for (int byte = 0; byte < 256; ++byte) {
    char text[3] = {'a', static_cast<char>(byte), 'b'};
    // The worst case doubles every byte, hence 6 for 3.
    char shown[6];
    std::string got(shown, show_control_bytes(text, 3, shown));
    std::string expected = "a" + std::string(1, static_cast<char>(byte)) + "b";
    if ((byte < 32 && byte != '\t') || byte == 127) {
      // Flipping bit 64 gives the shown character: 27 becomes 91, '[', and 127 becomes 63, '?'.
      expected = std::string("a^") + static_cast<char>(byte ^ 64) + "b";
    }
    EXPECT_EQ(got, expected) << byte;
  }
}

}  // namespace
