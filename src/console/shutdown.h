// How the program ends when its input runs out or an interrupt arrives:
// at the menu quietly, inside a command with the open configuration file
// closed, so that every line answered so far is kept.
#ifndef ZEPH_CONSOLE_SHUTDOWN_H_
#define ZEPH_CONSOLE_SHUTDOWN_H_

// Records whether a command's dialog is under way.
void set_command_running(bool running);

// Ends the program at the end of the input: with status 0 at the menu; inside
// a command, with the configuration file closed, a line on standard error and
// status 1.
[[noreturn]] void end_at_end_of_input();

// Ends the program at an interrupt, with the configuration file closed, the
// way that interrupt ends a program.
[[noreturn]] void end_at_interrupt();

#endif  // ZEPH_CONSOLE_SHUTDOWN_H_
