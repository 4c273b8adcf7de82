#include "console/system_fake.h"

#include <algorithm>
#include <cstring>

#include "console/system.h"
#include "console/terminal.h"

namespace {

// What standard input gives, and how far it has been read.
std::string input;
std::size_t input_read = 0;
// The most bytes that one read returns.
std::size_t input_chunk = static_cast<std::size_t>(-1);
// The read at which an interrupt arrives (1 is the first), or 0.
int interrupt_read = 0;
// Reads so far.
int reads = 0;
// True once a read reported the end of the input.
bool end_reported = false;
// Reads after that.
int late_reads = 0;
// Standard output and standard error as written.
std::string output;
std::string error_output;
// True when output is not recorded.
bool discard_output = false;

void record(const char* text, std::size_t length) {
  if (!discard_output) output.append(text, length);
}

void record(const char* text) { record(text, std::strlen(text)); }

}  // namespace

void fake_system_reset(const std::string& new_input, std::size_t chunk,
                       int interrupt_at_read) {
  input = new_input;
  input_read = 0;
  input_chunk = chunk == 0 ? 1 : chunk;
  interrupt_read = interrupt_at_read;
  reads = 0;
  end_reported = false;
  late_reads = 0;
  output.clear();
  error_output.clear();
}

const std::string& fake_output() { return output; }

const std::string& fake_error_output() { return error_output; }

int fake_reads_after_end() { return late_reads; }

void fake_discard_output(bool discard) { discard_output = discard; }

void system_start() {}

long system_read_input(char* buffer, std::size_t capacity) {
  ++reads;
  if (end_reported) ++late_reads;
  if (reads == interrupt_read) return -1;
  std::size_t count =
      std::min({capacity, input_chunk, input.size() - input_read});
  if (count == 0) end_reported = true;
  input.copy(buffer, count, input_read);
  input_read += count;
  return static_cast<long>(count);
}

void system_write_output(const char* text, std::size_t length) {
  record(text, length);
}

void system_flush_output() {}

void system_write_error(const char* text) { error_output += text; }

bool system_wait_one_second() { return true; }

void system_exit(int status) { throw fake_exit{status, false}; }

void system_exit_by_interrupt() { throw fake_exit{0, true}; }

void terminal_clear_screen() { record("{clear}"); }

void terminal_set_colour(text_colour colour) {
  record(colour == text_colour::light_cyan ? "{colour 11}" : "{colour 7}");
}

void terminal_write(const char* text) { record(text); }
