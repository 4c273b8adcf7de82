#include "app/options.h"

#include <cstring>

#include "console/screen.h"

namespace {

constexpr char usage[] =
    "Usage: zeph [OPTION]...\n"
    "Write the configuration file of VOXA, the mail-exchange program beside a\n"
    "Wildcat! bulletin-board system, by a dialog of questions and answers.\n"
    "\n"
    "The answers are the lines of standard input: typed at the console, or an\n"
    "answer file redirected in, as in 'zeph --strict < answers.txt'.\n"
    "An answer file is code page 437, or UTF-8 or UTF-16 when it starts with\n"
    "a byte-order mark.\n"
    "\n"
    "      --utf-8    take input without a byte-order mark as UTF-8\n"
    "      --strict   end at the first refused or failed answer, status 1\n"
    "      --help     display this help and exit\n"
    "      --version  output version information and exit\n"
    "\n"
    "Exit status: 0 when the dialog ended at the menu, 1 when the input ended\n"
    "inside a command or an answer was refused, 2 for a wrong argument.\n"
    "\n"
    "Full documentation: man zeph\n";

constexpr char version[] =
    "zeph " ZEPH_VERSION
    "\n"
    "Copyright (C) 2026 the zeph authors.\n"
    "License MIT: <https://opensource.org/licenses/MIT>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

bool is(const char* argument, const char* option) {
  return std::strcmp(argument, option) == 0;
}

}  // namespace

program_options parse_options(int argc, const char* const* argv) {
  program_options options;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (is(argument, "--utf-8")) {
      options.utf_8 = true;
    } else if (is(argument, "--strict")) {
      options.strict = true;
    } else if (is(argument, "--help")) {
      options.action = option_action::help;
      return options;
    } else if (is(argument, "--version")) {
      options.action = option_action::version;
      return options;
    } else {
      options.action = option_action::refuse;
      options.refused = argument;
      return options;
    }
  }
  return options;
}

int answer_options(const program_options& options) {
  switch (options.action) {
    case option_action::help:
      write_text(usage);
      break;
    case option_action::version:
      write_text(version);
      break;
    case option_action::refuse:
      write_error("zeph: unrecognized option '");
      write_error(options.refused);
      write_error("'\nTry 'zeph --help' for more information.\n");
      return 2;
    case option_action::run:
      break;
  }
  flush_screen();
  return 0;
}
