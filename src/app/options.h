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
  missing_file,      // --check or --answers with no file
  extra_file,        // --answers with more than one file
  extra_operand,     // a file named with neither --check nor --answers
  conflict,          // an option that does not go with an earlier one
};

struct program_options {
  option_action action = option_action::run;
  // --encoding=NAME, or --utf-8: how input without a byte-order mark is
  // read.
  answer_encoding encoding = answer_encoding::detect;
  // --strict: the first refused or failed answer ends the program.
  bool strict = false;
  // For a refusal: why, and the argument (or, for an encoding, the name);
  // for a conflict, also the earlier option that it does not go with.
  option_refusal refusal = option_refusal::unknown_option;
  const char* refused = nullptr;
  const char* refused_with = nullptr;
  // The command line, where next_file finds the files of --check and
  // --answers; argument_count is its argc.
  const char* const* arguments = nullptr;
  int argument_count = 0;
  // The index of the first "--", after which every argument names a file,
  // or argument_count when there is none.
  int options_end = 0;
  // How many files --check or --answers was given, as next_file finds them.
  int file_count = 0;
};

// Returns what the arguments argv[1] to argv[argc - 1] ask for. Options are
// taken wherever they stand, as GNU's tools take them, up to a "--"; every
// other argument names a file, which only --check (any number) and
// --answers (exactly one) take, with no other option. Read from left to
// right, the first of --help (or -h), --version and an argument that cannot
// be taken decides. On Windows -? is --help too, and so are /?, /h and
// /help unless the line names files, as its own programs take them.
program_options parse_options(int argc, const char* const* argv);

// Returns the index in options.arguments of the first file of --check or
// --answers after the argument at index (0 for the first file), or
// argument_count when no file follows it.
int next_file(const program_options& options, int index);

// Writes what a command line that neither runs the dialog nor reads a file
// asks for: the usage or the version to standard output, a refusal to
// standard error. Returns the exit status: 0; 1 when standard output could
// not be written, which standard error tells; 2 for a refusal.
int answer_options(const program_options& options);

#endif  // ZEPH_APP_OPTIONS_H_
