// Standard input as the reader takes it: code page 437 text. A pipe or a file
// in code page 437 is handed on as it is read; typing (UTF-8 from a POSIX
// terminal, UTF-16 from a Windows console) and answer files in UTF-8, UTF-16
// or code page 850 or 1252 are decoded here, on both platforms and in the
// tests alike, a line at a time, so that what the decoding met (a character
// that code page 437 lacks, a control character) belongs to the line it is
// in. A character that a read cuts in two is held until its rest comes.
#ifndef ZEPH_CONSOLE_TYPING_H_
#define ZEPH_CONSOLE_TYPING_H_

#include <cstddef>

#include "platform/system.h"
#include "text/code_page.h"

// How many code units a decoder holds: what one read may give.
constexpr std::size_t typing_room = 4096;

// What the char units of a decoder are.
enum class byte_text { utf8, cp850, cp1252 };

// Typing as it was read, before it is decoded, in code units of Unit: char
// for UTF-8 or a single-byte code page, wchar_t for UTF-16 (whatever its
// width on this platform).
template <typename Unit>
struct typing_decoder {
  // What the reads gave; a character may arrive cut in two.
  Unit held[typing_room];
  // The first unit of held that no line has taken yet.
  std::size_t start;
  // One past the last unit that the reads gave.
  std::size_t end;
  // True once the input has ended behind what held still holds.
  bool ended;
  // What char units are; left alone by typing_clear, and not looked at for
  // wchar_t.
  byte_text bytes;
};

// A raw read of typing, as system_read_input and system_read_console are:
// at most capacity code units into units.
template <typename Unit>
using typing_read = input_read (*)(Unit* units, std::size_t capacity);

// What typing_next_line and read_input give the reader.
struct input_chunk {
  input_event event;
  std::size_t count;  // bytes of code page 437 text
  // Decoded typing holds at most one line a chunk, so that its flaw belongs
  // to the line that its bytes are part of; a pipe's is always none.
  input_flaw flaw;
};

// Empties decoder, for an input read afresh.
template <typename Unit>
void typing_clear(typing_decoder<Unit>& decoder);

// Returns true when decoder can give a line without a read: it holds a
// whole character, or the input has ended.
template <typename Unit>
bool typing_ready(const typing_decoder<Unit>& decoder);

// Decodes the next line that decoder holds into buffer, at most capacity
// bytes of code page 437, calling read while it holds no whole character.
// Returns the line (or as much of it as fits) and its flaw; the event of a
// read that gave no data; or the end once the input has ended and nothing
// is held. A character that the end cuts is taken as a broken one.
template <typename Unit>
input_chunk typing_next_line(typing_decoder<Unit>& decoder,
                             typing_read<Unit> read, char* buffer,
                             std::size_t capacity);

// How an answer file (a pipe or a file on standard input) that begins with
// no byte-order mark is read.
enum class answer_encoding {
  // UTF-8 when its first byte above 127 begins a well-formed UTF-8
  // character, else code page 437: text in code page 437 practically never
  // looks like UTF-8, since its accented letters are UTF-8's continuation
  // bytes.
  detect,
  cp437,
  utf8,
  utf16le,
  utf16be,
  cp850,
  cp1252,
};

// Starts reading standard input afresh, holding nothing. A pipe or a file
// is looked at for a byte-order mark (UTF-8, UTF-16LE or UTF-16BE), which
// selects how all of it is decoded, as a terminal's typing is; without one
// it is read as unmarked says. A line that is not valid in that encoding is
// refused.
void start_typing(answer_encoding unmarked);

// Returns true when standard input is decoded into code page 437 rather than
// taken byte for byte: typed at a terminal, or an answer file in UTF-8,
// UTF-16 or code page 850 or 1252. The text was then some other encoding's
// before the reader turned it into code page 437.
bool input_decoded_from_unicode();

// Returns the words that tell a script why a line with bytes that are no
// character in the input's encoding was refused: that encoding, and what
// chose it ("the line is not valid UTF-8, the encoding that the file's
// byte-order mark chose").
const char* input_encoding_fault();

// Returns true when a read of standard input would have to wait for the
// operator.
bool input_would_wait();

// Reads standard input into buffer, at most capacity bytes of code page 437,
// waiting for it when need be. Returns what the read gave.
input_chunk read_input(char* buffer, std::size_t capacity);

#endif  // ZEPH_CONSOLE_TYPING_H_
