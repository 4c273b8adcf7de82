// The in-process tests' and the fuzzer's one way to run the program: the
// fake console reset, the program run from its start (or one call run as
// the program would make it), the fake end of the process caught, and what
// the run left behind collected.
#ifndef ZEPH_TESTING_SESSION_H_
#define ZEPH_TESTING_SESSION_H_

#include <functional>
#include <map>
#include <string>

#include "app/options.h"
#include "testing/system_fake.h"

// What a run left behind.
struct session_result {
  // The exit status, or what the command loop returned.
  int status = -1;
  // True when the run returned instead of ending the process.
  bool returned = false;
  // True when it ended as an interrupt ends a program.
  bool by_interrupt = false;
  // Standard output, with the fake console's marks, and standard error.
  std::string output;
  std::string error;
  // The files by name, as written when the run ended.
  std::map<std::string, std::string> files;
  // What the run did that no run may: a file left open or misused, input
  // read after its end; "" when none.
  std::string problems;
};

// How a run is watched, besides its console.
struct session_watch {
  // Whether standard output is recorded: a run whose screen nobody looks at
  // had better not.
  bool record_output = true;
  // Called each time the program is about to wait (fake_on_wait).
  std::function<void()> on_wait;
  // The command line's options.
  program_options options;
};

// Runs the program from its start, the command loop, on console and the
// file system as it stands: files put in place before stay.
session_result run_program(const fake_console& console,
                           const session_watch& watch = {});

// Runs the program on typed, read at once as from an operator.
session_result run_program(const std::string& typed);

// Starts the console as the program does (the screen, the reader, the end
// of a session, with no command running), runs call on console and writes
// out the screen.
session_result run_call(const fake_console& console,
                        const std::function<void()>& call);

#endif  // ZEPH_TESTING_SESSION_H_
