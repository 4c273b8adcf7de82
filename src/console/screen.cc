#include "console/screen.h"

#include <cstdint>
#include <cstring>

#include "console/hooks.h"
#include "platform/system.h"

namespace {

// Text for standard output that has not been written yet.
char queue[1 << 16];
// Bytes of queue in use.
std::size_t queued = 0;
// Whether standard output is a file that can be cut back, and where it stood
// at mark_screen.
bool marked_file = false;
std::uint64_t marked_offset = 0;

void write_now(const char* text, std::size_t size) {
  if (!system_write(output_channel::screen, text, size)) end_at_interrupt();
}

// Queues text. Both ways in share it inline, not one calling the other:
// every prompt passes here, millions of times with a long answer file.
inline void queue_text(const char* text, std::size_t size) {
  if (size > sizeof queue - queued) {
    flush_screen();
    if (size > sizeof queue) {
      write_now(text, size);
      return;
    }
  }
  std::memcpy(queue + queued, text, size);
  queued += size;
}

}  // namespace

void start_screen() { queued = 0; }

void write_text(const char* text) { queue_text(text, std::strlen(text)); }

void write_screen(const char* text, std::size_t size) {
  queue_text(text, size);
}

void flush_screen() {
  std::size_t size = queued;
  // Emptied first: an interrupt in the write ends the program, and what it
  // did not write must not be written twice by the end's own flush.
  queued = 0;
  if (size > 0) write_now(queue, size);
}

const char* screen_write_error() { return system_output_error(); }

bool screen_is_terminal() { return system_output_is_terminal(); }

void mark_screen() { marked_file = system_output_offset(&marked_offset); }

bool take_back_screen() {
  queued = 0;
  return !marked_file || system_cut_output(marked_offset);
}

void write_error(const char* text) {
  system_write(output_channel::error, text, std::strlen(text));
}

void clear_screen() {
  // The terminal is written around the queue, so the queue goes first.
  flush_screen();
  terminal_clear_screen();
}

void set_text_colour(text_colour colour) {
  flush_screen();
  terminal_set_colour(colour);
}
