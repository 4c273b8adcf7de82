#include "console/typing.h"

#include <algorithm>
#include <cstring>

namespace {

// Typing from a POSIX terminal (or, in the tests, the fake one), as UTF-8.
typing_decoder<char> utf8_typing;
// Typing from a Windows console, as UTF-16.
typing_decoder<wchar_t> utf16_typing;

// What a pipe or a file on standard input holds, known once its first bytes
// have been looked at for a byte-order mark.
enum class piped_text { undecided, code_page_437, utf8, utf16le, utf16be };

// What the pipe or file holds.
piped_text piped = piped_text::undecided;
// Whether a pipe or file without a mark is UTF-8 (--utf-8).
bool unmarked_is_utf8 = false;
// The first bytes of a pipe or file, read to look for a mark.
char first_bytes[3];
// The part of first_bytes that is text not yet handed on.
std::size_t first_start = 0;
std::size_t first_end = 0;
// True once a read of the pipe or file reported its end, within
// first_bytes or after: nothing is read from it after that.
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

// Reads the first bytes of a pipe or file until they show whether a mark
// begins them, and decides what the input holds. Returns data once decided,
// or the event of a read that cut the look short.
input_read look_for_mark() {
  while (first_end < sizeof first_bytes) {
    bool may_be_mark = starts_like(first_bytes, first_end, utf8_mark) ||
                       starts_like(first_bytes, first_end, utf16le_mark) ||
                       starts_like(first_bytes, first_end, utf16be_mark);
    if (!may_be_mark || starts_with(first_bytes, first_end, utf16le_mark) ||
        starts_with(first_bytes, first_end, utf16be_mark)) {
      break;
    }
    input_read got = system_read_input(first_bytes + first_end,
                                       sizeof first_bytes - first_end);
    if (got.event == input_event::end) {
      piped_ended = true;
      break;
    }
    if (got.event != input_event::data) return got;
    first_end += got.count;
  }
  if (starts_with(first_bytes, first_end, utf8_mark)) {
    piped = piped_text::utf8;
    first_start = sizeof utf8_mark;
  } else if (starts_with(first_bytes, first_end, utf16le_mark)) {
    piped = piped_text::utf16le;
    first_start = sizeof utf16le_mark;
  } else if (starts_with(first_bytes, first_end, utf16be_mark)) {
    piped = piped_text::utf16be;
    first_start = sizeof utf16be_mark;
  } else {
    piped = unmarked_is_utf8 ? piped_text::utf8 : piped_text::code_page_437;
  }
  return {input_event::data, 0};
}

// Reads the bytes of a pipe or file as they came, after its mark: first
// those read to look for it.
input_read read_piped_bytes(char* buffer, std::size_t capacity) {
  if (first_start < first_end) {
    std::size_t count = std::min(capacity, first_end - first_start);
    std::memcpy(buffer, first_bytes + first_start, count);
    first_start += count;
    return {input_event::data, count};
  }
  if (piped_ended) return {input_event::end, 0};
  input_read got = system_read_input(buffer, capacity);
  if (got.event == input_event::end) piped_ended = true;
  return got;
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

decoded_text decode_line(const char* units, std::size_t size, char* output,
                         std::size_t capacity, bool more_may_follow) {
  return decode_utf8_line(units, size, output, capacity, more_may_follow);
}

decoded_text decode_line(const wchar_t* units, std::size_t size, char* output,
                         std::size_t capacity, bool more_may_follow) {
  return decode_utf16_line(units, size, output, capacity, more_may_follow);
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
  return decode_line(decoder.held + decoder.start, decoder.end - decoder.start,
                     &character, 1, true)
             .written > 0;
}

template <typename Unit>
input_chunk typing_next_line(typing_decoder<Unit>& decoder,
                             typing_read<Unit> read, char* buffer,
                             std::size_t capacity) {
  for (;;) {
    if (decoder.start < decoder.end) {
      decoded_text text =
          decode_line(decoder.held + decoder.start, decoder.end - decoder.start,
                      buffer, capacity, !decoder.ended);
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

void start_typing(bool unmarked_utf8) {
  typing_clear(utf8_typing);
  typing_clear(utf16_typing);
  piped = piped_text::undecided;
  unmarked_is_utf8 = unmarked_utf8;
  first_start = 0;
  first_end = 0;
  piped_ended = false;
  has_odd_byte = false;
}

bool input_decoded_from_unicode() {
  return system_input_encoding() != input_encoding::code_page_437 ||
         piped == piped_text::utf8 || piped == piped_text::utf16le ||
         piped == piped_text::utf16be;
}

bool input_would_wait() {
  switch (system_input_encoding()) {
    case input_encoding::code_page_437:
      if (first_start < first_end || piped_ended) return false;
      if (piped == piped_text::utf8 && typing_ready(utf8_typing)) return false;
      if ((piped == piped_text::utf16le || piped == piped_text::utf16be) &&
          typing_ready(utf16_typing)) {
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
  switch (piped) {
    case piped_text::utf8:
      return typing_next_line(utf8_typing, read_piped_bytes, buffer, capacity);
    case piped_text::utf16le:
    case piped_text::utf16be:
      return typing_next_line(utf16_typing, read_piped_utf16, buffer, capacity);
    case piped_text::undecided:
    case piped_text::code_page_437:
      break;
  }
  // An answer file in code page 437, as fast as it can be read.
  input_read got = read_piped_bytes(buffer, capacity);
  return {got.event, got.count, input_flaw::none};
}
