// The start and the end of a session, and what must be handed over before
// the program waits. This file owns the system's start, the terminal's modes
// and the console's hooks. The console reaches the ends only through
// console/hooks.h, which set_session_hooks sets: before each wait the open
// configuration file is handed over and synced, and at the end it is
// closed, so that no answered line is lost.
#ifndef ZEPH_APP_SESSION_H_
#define ZEPH_APP_SESSION_H_

#include "console/typing.h"

// Sets the console's hooks to the ends of this file, with no command
// running and no answer refused. With strict (--strict), the first refused
// or failed answer from a file ends the program. Called once at start.
void set_session_hooks(bool strict = false);

// Starts the system, the screen and the ends above only, for a run that
// answers an option and asks nothing.
void start_output();

// Starts a session of the dialog: the system, the terminal in the dialog's
// modes (the old ones kept for the end), the screen, the input (unmarked:
// how an answer file without a byte-order mark is read, --encoding) and the
// ends above (strict: --strict). Called once at start.
void start_session(answer_encoding unmarked, bool strict);

// Ends a session at Exit: writes out the screen and gives the terminal its
// old modes back. Returns the exit status: 0, or 1 once an answer from a
// file was refused or failed or a configuration file was not written whole.
int end_session_at_exit();

// Records whether a command's dialog is under way: the end of the input then
// cuts a dialog short, which the caller must learn from the exit status.
void set_command_running(bool running);

#endif  // ZEPH_APP_SESSION_H_
