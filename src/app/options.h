// The command line: the options every command-line tool answers, and the two
// that change how the answers are read.
#ifndef ZEPH_APP_OPTIONS_H_
#define ZEPH_APP_OPTIONS_H_

// What the command line asks the program to do.
enum class option_action {
  run,      // the dialog
  help,     // the usage, on standard output
  version,  // the name, the version and the licence, on standard output
  refuse,   // an argument the program does not know, told on standard error
};

struct program_options {
  option_action action = option_action::run;
  // --utf-8: input without a byte-order mark is UTF-8.
  bool utf_8 = false;
  // --strict: the first refused or failed answer ends the program.
  bool strict = false;
  // The argument that was refused, or nullptr.
  const char* refused = nullptr;
};

// Returns what the arguments argv[1] to argv[argc - 1] ask for, read from
// left to right as GNU's tools read them: the first of --help, --version and
// an unknown argument decides.
program_options parse_options(int argc, const char* const* argv);

// Writes what a command line that does not run the dialog asks for: the
// usage or the version to standard output, a refusal to standard error.
// Returns the exit status: 0, or 2 for a refusal.
int answer_options(const program_options& options);

#endif  // ZEPH_APP_OPTIONS_H_
