// The one wait for standard input, of the answer reader (console/prompt.cc)
// and the line editor alike: what must not wait with the program is handed
// over first (the app_before_waiting hook), then the read, whose events are
// taken as everywhere in the program: an interrupt, and an input that
// cannot be read, end it through the hooks; a continue after a stop, and a
// new width of the terminal, have the caller draw its question again, and
// the wait goes on.
#ifndef ZEPH_CONSOLE_INPUT_WAIT_H_
#define ZEPH_CONSOLE_INPUT_WAIT_H_

#include <cstddef>

#include "console/typing.h"

// What standard input is read as.
enum class input_form {
  lines,  // code page 437, decoded a line at a time (console/typing.h)
  keys,   // the bytes as the terminal sent them, for the line editor
};

// What the caller draws again when a wait is cut; nullptr draws nothing.
struct input_redraws {
  // After the program was stopped and continued: the screen has changed
  // meanwhile, and the cursor stands on a line of its own.
  void (*after_stop)();
  // After the terminal changed its width.
  void (*after_resize)();
};

// Reads standard input into buffer, at most capacity bytes, in form,
// waiting for it when need be. Returns the data read, or the end of the
// input; never returns at an interrupt or an input that cannot be read.
input_chunk wait_for_input(input_form form, char* buffer, std::size_t capacity,
                           const input_redraws& redraws);

#endif  // ZEPH_CONSOLE_INPUT_WAIT_H_
