// The modes of the terminal on standard input, set with termios, and only
// while the program's process group owns the terminal: a background job that
// changed them would change them under the job in the foreground. Every call
// here is async-signal-safe, for the handler of SIGTSTP and SIGCONT.
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include "platform/terminal_modes.h"

namespace {

// The terminal's modes as the program found them.
termios saved_modes;
// Whether saved_modes holds them: standard input is a terminal.
volatile sig_atomic_t modes_saved = 0;
// Whether the dialog's modes hand each key over as it comes.
volatile sig_atomic_t key_modes = 0;

// Returns true when the program's process group is in the terminal's
// foreground, or the terminal is not the program's controlling one, whose
// modes any process may set.
bool in_foreground() {
  pid_t group = tcgetpgrp(STDIN_FILENO);
  return group == -1 || group == getpgrp();
}

// Sets modes for the line editor: each key as it comes, echoed by the
// program, never by the terminal; Ctrl-C, Ctrl-Z and Ctrl-\ still signals.
void set_key_modes(termios& modes) {
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  modes.c_lflag |= ISIG;
  // Enter's carriage return comes as it is: the editor takes both it and a
  // line feed as the end, and a pasted CR LF as one.
  modes.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IGNCR | INLCR);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
}

// Sets modes for lines read whole, edited and echoed by the terminal.
void set_line_modes(termios& modes) {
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
}

}  // namespace

void terminal_save_modes() {
  modes_saved =
      isatty(STDIN_FILENO) == 1 && tcgetattr(STDIN_FILENO, &saved_modes) == 0;
}

void terminal_choose_key_modes(bool keys) { key_modes = keys ? 1 : 0; }

void terminal_set_dialog_modes() {
  if (modes_saved == 0 || !in_foreground()) return;
  termios modes = saved_modes;
  if (key_modes != 0) {
    set_key_modes(modes);
  } else {
    set_line_modes(modes);
  }
  // Typing already waiting is kept: TCSANOW, not TCSAFLUSH.
  tcsetattr(STDIN_FILENO, TCSANOW, &modes);
}

void terminal_restore_modes() {
  if (modes_saved == 0 || !in_foreground()) return;
  tcsetattr(STDIN_FILENO, TCSANOW, &saved_modes);
}

void terminal_restore_colours() {}
