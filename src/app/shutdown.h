// The end of a session, and what must be written out before the program
// waits. The console reaches these only through console/hooks.h, which
// start_shutdown sets: before each wait the open configuration file is
// written out and synced, and at the end it is closed, so that no answered
// line is lost.
#ifndef ZEPH_APP_SHUTDOWN_H_
#define ZEPH_APP_SHUTDOWN_H_

// Sets the console's hooks to the ends of this file, with no command
// running and no answer refused. With strict (--strict), the first refused
// or failed answer from a file ends the program. Called once at start.
void start_shutdown(bool strict = false);

// Returns the exit status of a session that ends at Exit: 0, or 1 once an
// answer from a file was refused or failed.
int session_status();

// Records whether a command's dialog is under way: the end of the input then
// cuts a dialog short, which the caller must learn from the exit status.
void set_command_running(bool running);

#endif  // ZEPH_APP_SHUTDOWN_H_
