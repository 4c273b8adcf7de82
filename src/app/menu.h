// The application: the title banner, the command menu and its loop, from
// which each command's dialog runs.
#ifndef ZEPH_APP_MENU_H_
#define ZEPH_APP_MENU_H_

#include "app/options.h"

// Runs the program: starts the console and the end of the session, shows
// the banner once, then runs commands until the operator chooses Exit.
// Returns the exit status: 0, or 1 once an answer from a file was refused or
// failed.
int run_command_loop(const program_options& options = {});

// Runs the program with its command line. Returns the exit status: that of
// the session, or of the options' answer when they run none.
int run_program(int argc, const char* const* argv);

#endif  // ZEPH_APP_MENU_H_
