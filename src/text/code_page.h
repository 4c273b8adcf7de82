// Code page 437, the text of the configuration file and of everything inside
// the program, and the Unicode forms that terminals and Windows speak. The
// conversions happen at the edges only: the typing is decoded by
// console/typing.cc, and the platform files encode what they write and the
// file names they hand to the system.
#ifndef ZEPH_TEXT_CODE_PAGE_H_
#define ZEPH_TEXT_CODE_PAGE_H_

#include <cstddef>

// The DOS end-of-file mark, Ctrl-Z: an editor of the time put it after the
// text, and the input ends at it.
constexpr char end_of_file_byte = '\x1a';

// Returns c upper-cased when it is a letter a to z; every other byte, the
// letters of code page 437 beyond ASCII among them, stays as it is.
constexpr char upper_case_letter(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Returns true for a byte that no answer holds as text: a control byte
// other than tab, or DEL.
constexpr bool is_control_byte(unsigned char byte) {
  return (byte < 0x20 && byte != '\t') || byte == 0x7f;
}

// Writes [text, text + size) to output as a terminal's echo shows it typed:
// each control byte as ^ and the character 64 places from it (^[ for ESC,
// ^? for DEL), so that none acts on the terminal that shows it. output has
// room for 2 * size bytes. Returns the bytes written.
std::size_t show_control_bytes(const char* text, std::size_t size,
                               char* output);

// What converting typed text into code page 437 met besides text it stores.
// The worse of two flaws is the greater.
enum class input_flaw {
  none,
  control_character,  // a control byte other than tab, CR, LF and Ctrl-Z
  not_in_code_page,   // a character code page 437 lacks
  not_in_encoding,    // bytes that are no character in the text's encoding
};

// Returns the Unicode character of a code page 437 byte. Bytes below 0x80
// are ASCII, control bytes included.
char32_t unicode_of_cp437(unsigned char byte);

// Returns the code page 437 byte of a Unicode character, or -1 when code page
// 437 lacks it. Characters below 0x80 are their own bytes.
int cp437_of_unicode(char32_t character);

// The result of turning UTF-8 or UTF-16 into code page 437.
struct decoded_text {
  std::size_t used;     // UTF-8 bytes or UTF-16 units of the text taken
  std::size_t written;  // code page 437 bytes written
  input_flaw flaw;      // the worst flaw met
};

// Turns the UTF-8 text [text, text + size) into code page 437 at output,
// which has room for capacity bytes, stopping after a line feed or a Ctrl-Z
// byte. A character that code page 437 lacks, or a byte that is not UTF-8, is
// written as '?' and flagged, each with its own flaw. With more_may_follow, a
// character cut off at the end is left untaken for the next call; otherwise it
// is flagged.
decoded_text decode_utf8_line(const char* text, std::size_t size, char* output,
                              std::size_t capacity, bool more_may_follow);

// What the bytes at the start of a text are as UTF-8.
enum class utf8_start {
  well_formed,  // a whole character, whether or not code page 437 has it
  malformed,    // no character begins so
  cut,          // the start of one, whose rest the text does not hold
};

// Returns what the size bytes at text, at least one, begin with as UTF-8.
utf8_start utf8_sequence_start(const char* text, std::size_t size);

// The single-byte code pages that an answer file may be in besides 437.
enum class single_byte_page { cp850, cp1252 };

// decode_utf8_line for text in page, a byte a character, which no read can
// cut: a byte that page leaves without a character, or one whose character
// code page 437 lacks, is written as '?' and flagged.
decoded_text decode_single_byte_line(single_byte_page page, const char* text,
                                     std::size_t size, char* output,
                                     std::size_t capacity);

// Writes the UTF-8 form of [text, text + size), code page 437, to output,
// which must have room for 3 * size bytes. Returns the bytes written.
std::size_t encode_utf8(const char* text, std::size_t size, char* output);

// decode_utf8_line for UTF-16 code units, as the Windows console gives them
// (held in wchar_t, whatever its width on this platform).
decoded_text decode_utf16_line(const wchar_t* text, std::size_t size,
                               char* output, std::size_t capacity,
                               bool more_may_follow);

// Writes the UTF-16 form of [text, text + size), code page 437, to output,
// which must have room for size code units. Returns the units written.
std::size_t encode_utf16(const char* text, std::size_t size, wchar_t* output);

#endif  // ZEPH_TEXT_CODE_PAGE_H_
