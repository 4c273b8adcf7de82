#include "console/typing.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "text/byte_search.h"

namespace {

// Typing from a POSIX terminal (or, in the tests, the fake one), as UTF-8.
typing_decoder<char> utf8_typing;
// Typing from a Windows console, as UTF-16.
typing_decoder<wchar_t> utf16_typing;
// An answer file in code page 850 or 1252.
typing_decoder<char> code_page_typing;

// What a pipe or a file on standard input holds, known once its first bytes
// have been looked at for a byte-order mark, and for detected text once its
// first byte above 127 has been seen.
enum class piped_text {
  undecided,
  detecting,
  code_page_437,
  utf8,
  utf16le,
  utf16be,
  single_byte,
};

// What the pipe or file holds.
piped_text piped = piped_text::undecided;
// What chose how the pipe or file is decoded.
enum class chosen_by { mark, first_character, option };
chosen_by piped_choice = chosen_by::option;
// How a pipe or file without a mark is read.
answer_encoding unmarked_encoding = answer_encoding::detect;
// Bytes of a pipe or file read but not yet handed on: the first ones, read
// to look for a mark, and while the encoding is being detected those from
// the first byte above 127 on, held until it is decided.
char unread[1 << 16];
std::size_t unread_start = 0;
std::size_t unread_end = 0;
// True once a read of the pipe or file reported its end, within unread or
// after: nothing is read from it after that.
bool piped_ended = false;
// Bytes of UTF-16 read from a pipe or file, before they are paired into
// code units.
char utf16_bytes[2 * typing_room];
// A byte that the last read left without its pair, and whether there is one.
char odd_byte = 0;
bool has_odd_byte = false;

// The byte-order marks.
constexpr unsigned char utf8_mark[] = {0xef, 0xbb, 0xbf};
constexpr unsigned char utf16le_mark[] = {0xff, 0xfe};
constexpr unsigned char utf16be_mark[] = {0xfe, 0xff};
// The most bytes that a mark has.
constexpr std::size_t longest_mark = sizeof utf8_mark;

// Returns true when the size bytes at text begin mark, or could as far as
// they go.
template <std::size_t mark_size>
bool starts_like(const char* text, std::size_t size,
                 const unsigned char (&mark)[mark_size]) {
  for (std::size_t i = 0; i < size && i < mark_size; ++i) {
    if (static_cast<unsigned char>(text[i]) != mark[i]) return false;
  }
  return true;
}

// Returns true when the size bytes at text hold all of mark.
template <std::size_t mark_size>
bool starts_with(const char* text, std::size_t size,
                 const unsigned char (&mark)[mark_size]) {
  return size >= mark_size && starts_like(text, mark_size, mark);
}

// Returns how a pipe or file without a mark is read.
piped_text unmarked_text() {
  switch (unmarked_encoding) {
    case answer_encoding::detect:
      return piped_text::detecting;
    case answer_encoding::cp437:
      return piped_text::code_page_437;
    case answer_encoding::utf8:
      return piped_text::utf8;
    case answer_encoding::utf16le:
      return piped_text::utf16le;
    case answer_encoding::utf16be:
      return piped_text::utf16be;
    case answer_encoding::cp850:
    case answer_encoding::cp1252:
      break;
  }
  return piped_text::single_byte;
}

// Reads the first bytes of a pipe or file until they show whether a mark
// begins them, and decides what the input holds. Returns data once decided,
// or the event of a read that cut the look short.
input_read look_for_mark() {
  while (unread_end < longest_mark) {
    bool may_be_mark = starts_like(unread, unread_end, utf8_mark) ||
                       starts_like(unread, unread_end, utf16le_mark) ||
                       starts_like(unread, unread_end, utf16be_mark);
    if (!may_be_mark || starts_with(unread, unread_end, utf16le_mark) ||
        starts_with(unread, unread_end, utf16be_mark)) {
      break;
    }
    input_read got =
        system_read_input(unread + unread_end, longest_mark - unread_end);
    if (got.event == input_event::end) {
      piped_ended = true;
      break;
    }
    if (got.event != input_event::data) return got;
    unread_end += got.count;
  }
  piped_choice = chosen_by::mark;
  if (starts_with(unread, unread_end, utf8_mark)) {
    piped = piped_text::utf8;
    unread_start = sizeof utf8_mark;
  } else if (starts_with(unread, unread_end, utf16le_mark)) {
    piped = piped_text::utf16le;
    unread_start = sizeof utf16le_mark;
  } else if (starts_with(unread, unread_end, utf16be_mark)) {
    piped = piped_text::utf16be;
    unread_start = sizeof utf16be_mark;
  } else {
    piped = unmarked_text();
    piped_choice = piped == piped_text::detecting ? chosen_by::first_character
                                                  : chosen_by::option;
  }
  return {input_event::data, 0};
}

// Reads the bytes of a pipe or file as they came, after its mark: first
// those read already and held.
input_read read_piped_bytes(char* buffer, std::size_t capacity) {
  if (unread_start < unread_end) {
    std::size_t count = std::min(capacity, unread_end - unread_start);
    std::memcpy(buffer, unread + unread_start, count);
    unread_start += count;
    return {input_event::data, count};
  }
  if (piped_ended) return {input_event::end, 0};
  input_read got = system_read_input(buffer, capacity);
  if (got.event == input_event::end) piped_ended = true;
  return got;
}

// Returns the index of the first byte above 127 in [from, end) of unread, or
// end: the bytes of a long answer file in ASCII all pass here.
std::size_t find_high_byte(std::size_t from, std::size_t end) {
  const char* found = find_byte(
      unread + from, unread + end,
      [](unsigned char byte, unsigned char /*next*/) { return byte >= 0x80; });
  return static_cast<std::size_t>(found - unread);
}

// Returns true when what unread holds lets detect_encoding hand on bytes
// or decide without a read.
bool detection_ready() {
  if (piped_ended) return true;
  if (unread_start == unread_end) return false;
  if (static_cast<unsigned char>(unread[unread_start]) < 0x80) return true;
  return utf8_sequence_start(unread + unread_start,
                             unread_end - unread_start) != utf8_start::cut;
}

// Reads more of a pipe or file into unread, behind the bytes it holds,
// which move to its start. Returns false, with *chunk the event, when the
// read brought neither bytes nor the end.
bool read_unread(input_chunk* chunk) {
  std::size_t held = unread_end - unread_start;
  std::memmove(unread, unread + unread_start, held);
  unread_start = 0;
  unread_end = held;
  input_read got = system_read_input(unread + held, sizeof unread - held);
  if (got.event == input_event::end) {
    piped_ended = true;
  } else if (got.event != input_event::data) {
    *chunk = {got.event, 0, input_flaw::none};
    return false;
  }
  unread_end += got.count;
  return true;
}

// Returns true when what a pipe or file of a decided encoding holds lets
// read_input hand on a line or the end without a read.
bool piped_ready() {
  if (unread_start < unread_end || piped_ended) return true;
  switch (piped) {
    case piped_text::utf8:
      return typing_ready(utf8_typing);
    case piped_text::single_byte:
      return typing_ready(code_page_typing);
    case piped_text::utf16le:
    case piped_text::utf16be:
      return typing_ready(utf16_typing);
    case piped_text::undecided:
    case piped_text::detecting:
    case piped_text::code_page_437:
      break;
  }
  return false;
}

// Hands on the bytes of a pipe or file without a mark while none is above
// 127, as code page 437 (ASCII is the same in every encoding offered), and
// decides at the first byte above 127: UTF-8 when a well-formed character
// begins there, else code page 437. Returns true once decided, nothing
// handed on; otherwise false, with *chunk the bytes handed on or the event
// of a read.
bool detect_encoding(char* buffer, std::size_t capacity, input_chunk* chunk) {
  for (;;) {
    if (unread_start == unread_end && !piped_ended && !read_unread(chunk)) {
      return false;
    }
    if (unread_start == unread_end) {
      *chunk = {input_event::end, 0, input_flaw::none};
      return false;
    }
    std::size_t high = find_high_byte(unread_start, unread_end);
    if (high > unread_start) {
      std::size_t count = std::min(capacity, high - unread_start);
      std::memcpy(buffer, unread + unread_start, count);
      unread_start += count;
      *chunk = {input_event::data, count, input_flaw::none};
      return false;
    }
    utf8_start start =
        utf8_sequence_start(unread + unread_start, unread_end - unread_start);
    if (start == utf8_start::cut && !piped_ended) {
      // The rest of the character decides: read it behind what is held.
      if (!read_unread(chunk)) return false;
      continue;
    }
    piped = start == utf8_start::well_formed ? piped_text::utf8
                                             : piped_text::code_page_437;
    return true;
  }
}

// Reads UTF-16 code units from a pipe or file, each made of two bytes in
// the order the mark gave; a unit cut by a read is joined with its rest.
input_read read_piped_utf16(wchar_t* units, std::size_t capacity) {
  std::size_t held = 0;
  if (has_odd_byte) utf16_bytes[held++] = odd_byte;
  std::size_t room = std::min(sizeof utf16_bytes, 2 * capacity) - held;
  input_read got = read_piped_bytes(utf16_bytes + held, room);
  if (got.event == input_event::end && has_odd_byte) {
    // A last byte without its pair: a unit no character can begin with, so
    // that the last line is refused, not cut.
    has_odd_byte = false;
    units[0] = static_cast<wchar_t>(0xdc00);
    return {input_event::data, 1};
  }
  if (got.event != input_event::data) return got;
  held += got.count;
  std::size_t count = held / 2;
  bool little_endian = piped == piped_text::utf16le;
  for (std::size_t i = 0; i < count; ++i) {
    auto first = static_cast<unsigned char>(utf16_bytes[2 * i]);
    auto second = static_cast<unsigned char>(utf16_bytes[2 * i + 1]);
    units[i] = static_cast<wchar_t>(little_endian ? first | second << 8
                                                  : first << 8 | second);
  }
  has_odd_byte = held % 2 != 0;
  if (has_odd_byte) odd_byte = utf16_bytes[held - 1];
  if (count == 0) return read_piped_utf16(units, capacity);
  return {input_event::data, count};
}

// Decodes the next line that decoder holds from its start, as far as
// decode_utf8_line and its kin do.
decoded_text decode_line(const typing_decoder<char>& decoder, char* output,
                         std::size_t capacity) {
  const char* units = decoder.held + decoder.start;
  std::size_t size = decoder.end - decoder.start;
  switch (decoder.bytes) {
    case byte_text::utf8:
      break;
    case byte_text::cp850:
      return decode_single_byte_line(single_byte_page::cp850, units, size,
                                     output, capacity);
    case byte_text::cp1252:
      return decode_single_byte_line(single_byte_page::cp1252, units, size,
                                     output, capacity);
  }
  return decode_utf8_line(units, size, output, capacity, !decoder.ended);
}

decoded_text decode_line(const typing_decoder<wchar_t>& decoder, char* output,
                         std::size_t capacity) {
  return decode_utf16_line(decoder.held + decoder.start,
                           decoder.end - decoder.start, output, capacity,
                           !decoder.ended);
}

}  // namespace

template <typename Unit>
void typing_clear(typing_decoder<Unit>& decoder) {
  decoder.start = 0;
  decoder.end = 0;
  decoder.ended = false;
}

template <typename Unit>
bool typing_ready(const typing_decoder<Unit>& decoder) {
  if (decoder.ended) return true;
  if (decoder.start == decoder.end) return false;
  char character = 0;
  return decode_line(decoder, &character, 1).written > 0;
}

template <typename Unit>
input_chunk typing_next_line(typing_decoder<Unit>& decoder,
                             typing_read<Unit> read, char* buffer,
                             std::size_t capacity) {
  for (;;) {
    if (decoder.start < decoder.end) {
      decoded_text text = decode_line(decoder, buffer, capacity);
      if (text.written > 0) {
        decoder.start += text.used;
        return {input_event::data, text.written, text.flaw};
      }
    }
    if (decoder.ended) return {input_event::end, 0, input_flaw::none};
    // Only the start of a character is left: keep it for its rest.
    std::size_t left = decoder.end - decoder.start;
    std::memmove(decoder.held, decoder.held + decoder.start,
                 left * sizeof *decoder.held);
    decoder.start = 0;
    decoder.end = left;
    input_read got = read(decoder.held + left, typing_room - left);
    if (got.event == input_event::end) {
      decoder.ended = true;
    } else if (got.event == input_event::data) {
      decoder.end += got.count;
    } else {
      return {got.event, 0, input_flaw::none};
    }
  }
}

template void typing_clear(typing_decoder<char>&);
template void typing_clear(typing_decoder<wchar_t>&);
template bool typing_ready(const typing_decoder<char>&);
template bool typing_ready(const typing_decoder<wchar_t>&);
template input_chunk typing_next_line(typing_decoder<char>&, typing_read<char>,
                                      char*, std::size_t);
template input_chunk typing_next_line(typing_decoder<wchar_t>&,
                                      typing_read<wchar_t>, char*, std::size_t);

void start_typing(answer_encoding unmarked) {
  typing_clear(utf8_typing);
  typing_clear(utf16_typing);
  typing_clear(code_page_typing);
  utf8_typing.bytes = byte_text::utf8;
  code_page_typing.bytes =
      unmarked == answer_encoding::cp850 ? byte_text::cp850 : byte_text::cp1252;
  piped = piped_text::undecided;
  unmarked_encoding = unmarked;
  unread_start = 0;
  unread_end = 0;
  piped_ended = false;
  has_odd_byte = false;
}

bool input_decoded_from_unicode() {
  return system_input_encoding() != input_encoding::code_page_437 ||
         piped == piped_text::utf8 || piped == piped_text::utf16le ||
         piped == piped_text::utf16be || piped == piped_text::single_byte;
}

const char* input_encoding_fault() {
  const char* encoding = "UTF-8";
  if (system_input_encoding() == input_encoding::utf16) {
    encoding = "UTF-16";
  } else if (piped == piped_text::utf16le) {
    encoding = "UTF-16LE";
  } else if (piped == piped_text::utf16be) {
    encoding = "UTF-16BE";
  } else if (piped == piped_text::single_byte) {
    encoding = code_page_typing.bytes == byte_text::cp850 ? "code page 850"
                                                          : "code page 1252";
  }
  const char* chooser = "the command line";
  if (system_input_encoding() != input_encoding::code_page_437) {
    chooser = "the terminal";
  } else if (piped_choice == chosen_by::mark) {
    chooser = "the file's byte-order mark";
  } else if (piped_choice == chosen_by::first_character) {
    chooser = "the file's first character beyond ASCII";
  }
  static char words[128];
  std::snprintf(words, sizeof words,
                "the line is not valid %s, the encoding that %s chose",
                encoding, chooser);
  return words;
}

bool input_would_wait() {
  switch (system_input_encoding()) {
    case input_encoding::code_page_437:
      if (piped == piped_text::detecting ? detection_ready() : piped_ready()) {
        return false;
      }
      break;
    case input_encoding::utf8:
      if (typing_ready(utf8_typing)) return false;
      break;
    case input_encoding::utf16:
      if (typing_ready(utf16_typing)) return false;
      break;
  }
  return system_input_would_wait();
}

input_chunk read_input(char* buffer, std::size_t capacity) {
  switch (system_input_encoding()) {
    case input_encoding::code_page_437:
      break;
    case input_encoding::utf8:
      return typing_next_line(utf8_typing, system_read_input, buffer, capacity);
    case input_encoding::utf16:
      return typing_next_line(utf16_typing, system_read_console, buffer,
                              capacity);
  }
  if (piped == piped_text::undecided) {
    input_read got = look_for_mark();
    if (got.event != input_event::data) return {got.event, 0, input_flaw::none};
  }
  if (piped == piped_text::detecting) {
    input_chunk chunk{};
    if (!detect_encoding(buffer, capacity, &chunk)) return chunk;
  }
  switch (piped) {
    case piped_text::utf8:
      return typing_next_line(utf8_typing, read_piped_bytes, buffer, capacity);
    case piped_text::utf16le:
    case piped_text::utf16be:
      return typing_next_line(utf16_typing, read_piped_utf16, buffer, capacity);
    case piped_text::single_byte:
      return typing_next_line(code_page_typing, read_piped_bytes, buffer,
                              capacity);
    case piped_text::undecided:
    case piped_text::detecting:
    case piped_text::code_page_437:
      break;
  }
  // An answer file in code page 437, as fast as it can be read.
  input_read got = read_piped_bytes(buffer, capacity);
  return {got.event, got.count, input_flaw::none};
}
