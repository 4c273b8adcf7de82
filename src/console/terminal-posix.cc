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
//
// The modes of the terminal on standard input are set with termios, and only
// while the program's process group owns the terminal: a background job that
// changed them would change them under the job in the foreground.
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "console/system.h"
#include "console/terminal.h"

namespace {

// The terminal's modes as the program found them.
termios saved_modes;
// Whether saved_modes holds them: standard input is a terminal.
volatile sig_atomic_t modes_saved = 0;

// Returns true when standard output is a terminal that reads control
// sequences.
bool takes_sequences() {
  if (isatty(STDOUT_FILENO) != 1) return false;
  const char* term = std::getenv("TERM");
  return term != nullptr && term[0] != '\0' && std::strcmp(term, "dumb") != 0;
}

void write_sequence(const char* sequence) {
  if (takes_sequences()) {
    // An interrupt here is seen at the next wait; the sequence is harmless.
    system_write(output_channel::screen, sequence, std::strlen(sequence));
  }
}

// Returns true when the program's process group is in the terminal's
// foreground, or the terminal is not the program's controlling one, whose
// modes any process may set.
bool in_foreground() {
  pid_t group = tcgetpgrp(STDIN_FILENO);
  return group == -1 || group == getpgrp();
}

}  // namespace

void terminal_clear_screen() { write_sequence("\x1b[2J\x1b[H"); }

void terminal_set_colour(text_colour colour) {
  write_sequence(colour == text_colour::light_cyan ? "\x1b[96m" : "\x1b[39m");
}

void terminal_save_modes() {
  modes_saved =
      isatty(STDIN_FILENO) == 1 && tcgetattr(STDIN_FILENO, &saved_modes) == 0;
}

void terminal_set_dialog_modes() {
  if (modes_saved == 0 || !in_foreground()) return;
  termios modes = saved_modes;
  // Lines, edited by the terminal, echoed, and the signal keys.
  modes.c_lflag |= ICANON | ECHO | ISIG | IEXTEN;
  // Enter sends a carriage return: it must end the line, and be neither
  // dropped nor kept.
  modes.c_iflag |= ICRNL;
  modes.c_iflag &= ~static_cast<tcflag_t>(IGNCR | INLCR);
  // Read only in canonical mode, but where a terminal keeps them apart from
  // the line characters, a pause in typing must not read as the end.
#if VMIN != VEOF
  modes.c_cc[VMIN] = 1;
#endif
#if VTIME != VEOL
  modes.c_cc[VTIME] = 0;
#endif
  // Typing already waiting is kept: TCSANOW, not TCSAFLUSH.
  tcsetattr(STDIN_FILENO, TCSANOW, &modes);
}

void terminal_restore_modes() {
  if (modes_saved == 0 || !in_foreground()) return;
  tcsetattr(STDIN_FILENO, TCSANOW, &saved_modes);
}
