// The one place where the console shell reaches up into the configuration
// writer: only the shell knows when the program is about to wait and when it
// ends, and at each of those moments the open configuration file must be
// written out or closed, so that no answered line is lost.
#ifndef ZEPH_CONSOLE_SHUTDOWN_H_
#define ZEPH_CONSOLE_SHUTDOWN_H_

// Records whether a command's dialog is under way.
void set_command_running(bool running);

// Hands the open configuration file's lines to the operating system and
// writes out the screen, before the program waits.
void write_out_before_waiting();

// Ends the program at the end of the input: with status 0 at the menu; inside
// a command, with the configuration file closed, a line on standard error and
// status 1. On a terminal a line break comes first, so that what follows
// starts on a line of its own.
[[noreturn]] void end_at_end_of_input();

// Ends the program at an interrupt, with the configuration file closed, the
// way that interrupt ends a program.
[[noreturn]] void end_at_interrupt();

#endif  // ZEPH_CONSOLE_SHUTDOWN_H_
