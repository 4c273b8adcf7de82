// A line of text built in an array of fixed size, a piece at a time, for the
// messages that name a file, a question or a number: what does not fit is
// cut, and the line stays NUL-terminated.
#ifndef ZEPH_TEXT_APPEND_H_
#define ZEPH_TEXT_APPEND_H_

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// Appends text to the NUL-terminated line, as far as it fits with its NUL.
template <std::size_t size>
void append_text(char (&line)[size], std::string_view text) {
  std::size_t used = std::strlen(line);
  std::size_t count =
      text.size() < size - 1 - used ? text.size() : size - 1 - used;
  std::memcpy(line + used, text.data(), count);
  line[used + count] = '\0';
}

// Appends the decimal digits of number to the NUL-terminated line, as far as
// they fit.
template <std::size_t size>
void append_number(char (&line)[size], std::uint64_t number) {
  char digits[24];
  char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  append_text(line,
              std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

#endif  // ZEPH_TEXT_APPEND_H_
