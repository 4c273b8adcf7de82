// The modes of the terminal on standard input, set with termios, and only
// while the program's process group owns the terminal: a background job that
// changed them would change them under the job in the foreground. Every call
// here is async-signal-safe, for the handler of SIGTSTP and SIGCONT.
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include "console/terminal_modes.h"

namespace {

// The terminal's modes as the program found them.
termios saved_modes;
// Whether saved_modes holds them: standard input is a terminal.
volatile sig_atomic_t modes_saved = 0;

// Returns true when the program's process group is in the terminal's
// foreground, or the terminal is not the program's controlling one, whose
// modes any process may set.
bool in_foreground() {
  pid_t group = tcgetpgrp(STDIN_FILENO);
  return group == -1 || group == getpgrp();
}

}  // namespace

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

void terminal_restore_colours() {}
