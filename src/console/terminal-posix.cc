// The colour console on a POSIX terminal, by ANSI control sequences:
//
//   ESC [ 2 J   erases the whole screen;
//   ESC [ H     puts the cursor in the top-left corner;
//   ESC [ 9 6 m sets the foreground to bright cyan, colour 11 of the
//               16-colour palette;
//   ESC [ 3 9 m sets the foreground back to the terminal's own, which stands
//               for colour 7: a fixed grey would vanish on a light screen.
//
// None of them is written when standard output is not a terminal, so that a
// file or pipe receives plain text. The text goes through the same output
// queue as everything else, so it stays in order without a flush.
#include <unistd.h>

#include <cstring>

#include "console/system.h"
#include "console/terminal.h"

namespace {

bool on_terminal() { return isatty(STDOUT_FILENO) == 1; }

void write_sequence(const char* sequence) {
  if (on_terminal()) system_write_output(sequence, std::strlen(sequence));
}

}  // namespace

void terminal_clear_screen() { write_sequence("\x1b[2J\x1b[H"); }

void terminal_set_colour(text_colour colour) {
  write_sequence(colour == text_colour::light_cyan ? "\x1b[96m" : "\x1b[39m");
}

void terminal_write(const char* text) {
  if (!on_terminal()) {
    system_write_output(text, std::strlen(text));
    return;
  }
  // A POSIX terminal speaks UTF-8, not code page 437: the title's guillemets
  // (0xAE, 0xAF) are sent as their UTF-8 forms.
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '\xae') {
      system_write_output("\xc2\xab", 2);
    } else if (*p == '\xaf') {
      system_write_output("\xc2\xbb", 2);
    } else {
      system_write_output(p, 1);
    }
  }
}
