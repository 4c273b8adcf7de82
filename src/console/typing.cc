#include "console/typing.h"

#include <cstring>

namespace {

// Typing from a POSIX terminal (or, in the tests, the fake one), as UTF-8.
typing_decoder<char> utf8_typing;
// Typing from a Windows console, as UTF-16.
typing_decoder<wchar_t> utf16_typing;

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

void start_typing() {
  typing_clear(utf8_typing);
  typing_clear(utf16_typing);
}

bool input_would_wait() {
  switch (system_input_encoding()) {
    case input_encoding::code_page_437:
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
  // An answer file, as fast as it can be read.
  input_read got = system_read_input(buffer, capacity);
  return {got.event, got.count, input_flaw::none};
}
