// The command line: the options every command-line tool answers, and those
// that change how the answers are read.
#ifndef ZEPH_APP_OPTIONS_H_
#define ZEPH_APP_OPTIONS_H_

#include "console/typing.h"

// What the command line asks the program to do.
enum class option_action {
  run,      // the dialog
  help,     // the usage, on standard output
  version,  // the name, the version and the licence, on standard output
  refuse,   // an argument the program cannot take, told on standard error
  check,    // --check: the files read and their problems told
  answers,  // --answers: the answers that write the file again
};

// Why an argument was refused.
enum class option_refusal {
  unknown_option,    // not an option of the program
  missing_argument,  // --encoding with nothing after it
  unknown_encoding,  // --encoding with a name it does not offer
  missing_file,      // --check or --answers with no file after it
  extra_file,        // --answers with more than one file after it
};

struct program_options {
  option_action action = option_action::run;
  // --encoding=NAME, or --utf-8: how input without a byte-order mark is
  // read.
  answer_encoding encoding = answer_encoding::detect;
  // --strict: the first refused or failed answer ends the program.
  bool strict = false;
  // For a refusal: why, and the argument (or, for an encoding, the name).
  option_refusal refusal = option_refusal::unknown_option;
  const char* refused = nullptr;
  // The files of --check, or the one of --answers.
  const char* const* files = nullptr;
  int file_count = 0;
};

// Returns what the arguments argv[1] to argv[argc - 1] ask for, read from
// left to right as GNU's tools read them: the first of --help, --version and
// an argument that cannot be taken decides. On Windows /? and -? are --help,
// as its own programs take them. Every argument
// after --check names a file to check; --answers takes exactly one.
program_options parse_options(int argc, const char* const* argv);

// Writes what a command line that neither runs the dialog nor reads a file
// asks for: the usage or the version to standard output, a refusal to
// standard error. Returns the exit status: 0; 1 when standard output could
// not be written, which standard error tells; 2 for a refusal.
int answer_options(const program_options& options);

#endif  // ZEPH_APP_OPTIONS_H_
