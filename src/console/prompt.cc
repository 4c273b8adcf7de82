#include "console/prompt.h"

#include <cstring>

#include "console/shutdown.h"
#include "console/system.h"

answer_buffer input_line;

namespace {

// Input read from standard input that no answer has taken yet. Reading in
// large blocks lets a piped-in answer file go at the speed of the pipe.
char pending[1 << 16];
// Index of the first byte of pending that no answer has taken.
std::size_t pending_start = 0;
// Index one past the last byte read into pending.
std::size_t pending_end = 0;
// True once the input has ended, at its end or at a Ctrl-Z byte; nothing is
// read from standard input after that.
bool input_ended = false;

// The DOS end-of-file mark: the input ends at it.
constexpr char end_of_file_byte = '\x1a';
constexpr std::size_t longest_answer = answer_capacity - 1;

enum class line_result { answer, too_long, none };

// Returns true when pending holds input, reading more when it is empty.
bool fill_pending() {
  if (pending_start < pending_end) return true;
  if (input_ended) return false;
  long count = system_read_input(pending, sizeof pending);
  if (count < 0) end_at_interrupt();
  if (count == 0) {
    input_ended = true;
    return false;
  }
  pending_start = 0;
  pending_end = static_cast<std::size_t>(count);
  return true;
}

// Returns true when the input has ended and nothing of it is left to take.
bool input_exhausted() { return input_ended && pending_start == pending_end; }

// Reads one line into buffer without its carriage returns and line feed.
// Returns none when the input ended before anything of a line, too_long when
// the line did not fit (buffer then holds its first 79 characters).
line_result read_line(answer_buffer& buffer) {
  std::size_t length = 0;
  bool seen_any = false;
  bool too_long = false;
  while (fill_pending()) {
    const char* begin = pending + pending_start;
    std::size_t available = pending_end - pending_start;
    const char* line_feed =
        static_cast<const char*>(std::memchr(begin, '\n', available));
    std::size_t span =
        line_feed ? static_cast<std::size_t>(line_feed - begin) : available;
    const char* end_mark =
        static_cast<const char*>(std::memchr(begin, end_of_file_byte, span));
    if (end_mark) span = static_cast<std::size_t>(end_mark - begin);
    if (span > 0) seen_any = true;
    for (std::size_t i = 0; i < span; ++i) {
      char c = begin[i];
      if (c == '\r') continue;
      if (length < longest_answer) {
        buffer[length++] = c;
      } else {
        too_long = true;
      }
    }
    if (end_mark) {
      // Whatever follows the mark is not input.
      input_ended = true;
      pending_start = pending_end;
      break;
    }
    if (line_feed) {
      pending_start += span + 1;
      seen_any = true;
      break;
    }
    pending_start = pending_end;
  }
  buffer[length] = '\0';
  if (!seen_any) return line_result::none;
  return too_long ? line_result::too_long : line_result::answer;
}

std::int32_t from_unsigned(std::uint32_t value) {
  // Spelled out because converting values above INT32_MAX is
  // implementation-defined before C++20.
  if (value <= 0x7fffffffu) return static_cast<std::int32_t>(value);
  return static_cast<std::int32_t>(value - 0x80000000u) - 0x7fffffff - 1;
}

char upper_case_letter(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Returns the decimal number at the start of text: after optional white space
// and one optional sign, the digits up to the first non-digit, accumulated
// modulo 2^32; 0 when there are none.
std::int32_t parse_number(const char* text) {
  const char* p = text;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' ||
         *p == '\r') {
    ++p;
  }
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  std::uint32_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10u + static_cast<std::uint32_t>(*p - '0');
  }
  return from_unsigned(negative ? 0u - value : value);
}

}  // namespace

void start_input() {
  std::memset(input_line, 0, sizeof input_line);
  pending_start = 0;
  pending_end = 0;
  input_ended = false;
}

void write_text(const char* text) {
  system_write_output(text, std::strlen(text));
}

std::int16_t low_16_bits(std::int32_t value) {
  auto low = static_cast<std::uint16_t>(static_cast<std::uint32_t>(value));
  if (low <= 0x7fff) return static_cast<std::int16_t>(low);
  return static_cast<std::int16_t>(static_cast<int>(low) - 0x10000);
}

void upper_case_letters(char* text) {
  for (; *text != '\0'; ++text) *text = upper_case_letter(*text);
}

std::int32_t prompt_input(const char* prompt, answer_buffer& buffer,
                          prompt_mode mode) {
  for (;;) {
    // Once the input is known to be over, a question could never be answered.
    if (input_exhausted()) end_at_end_of_input();
    write_text(prompt);
    line_result result = read_line(buffer);
    if (result == line_result::none) end_at_end_of_input();
    if (result == line_result::answer) break;
    // Cutting the answer could make a long file name open or delete a shorter
    // one, so the whole line is refused.
    write_text("\a\tAnswer too long! At most 79 characters.\n");
  }
  if (mode == prompt_mode::number) return parse_number(buffer);
  buffer[0] = upper_case_letter(buffer[0]);
  if ((buffer[0] == 'Y' || buffer[0] == 'N') && buffer[1] == '\0') return 0;
  write_text("\a\tInvalid Response! Press Y or N.\n");
  return -1;
}

char ask_yes_no(const char* prompt, answer_buffer& buffer) {
  while (prompt_input(prompt, buffer, prompt_mode::yes_no) != 0) {
  }
  return buffer[0];
}
