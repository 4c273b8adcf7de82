// The terminal on POSIX systems. The colour console is driven by ANSI control
// sequences:
//
//   ESC [ 2 J   erases the whole screen;
//   ESC [ H     puts the cursor in the top-left corner;
//   ESC [ 9 6 m sets the foreground to bright cyan, colour 11 of the
//               16-colour palette;
//   ESC [ 3 9 m sets the foreground back to the terminal's own, which stands
//               for colour 7: a fixed grey would vanish on a light screen.
//
// None of them is written when standard output is not a terminal, so that a
// file or pipe receives plain text, nor when TERM is unset, empty or "dumb",
// the terminals that do not read them.
#include <unistd.h>

#include <cstring>

#include "platform/system-posix.h"
#include "platform/system.h"
#include "platform/terminal.h"

namespace {

// Returns true when standard output is a terminal that reads control
// sequences.
bool takes_sequences() {
  return isatty(STDOUT_FILENO) == 1 && term_takes_sequences();
}

void write_sequence(const char* sequence) {
  if (takes_sequences()) {
    // An interrupt here is seen at the next wait; the sequence is harmless.
    system_write(output_channel::screen, sequence, std::strlen(sequence));
  }
}

}  // namespace

void terminal_clear_screen() { write_sequence("\x1b[2J\x1b[H"); }

void terminal_set_colour(text_colour colour) {
  write_sequence(colour == text_colour::light_cyan ? "\x1b[96m" : "\x1b[39m");
}
