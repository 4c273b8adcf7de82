#include "app/options.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "console/screen.h"
#include "platform/system.h"
#include "text/code_page.h"

namespace {

#ifdef _WIN32
// Windows' programs answer /? with their help, and its users type it.
constexpr bool windows_conventions = true;
#else
constexpr bool windows_conventions = false;
#endif

constexpr char usage[] =
    "Usage: zeph [OPTION]...\n"
    "  or:  zeph --check FILE...\n"
    "  or:  zeph --answers FILE\n"
    "Write the configuration file of VOXA, the mail-exchange program beside a\n"
    "Wildcat! bulletin-board system, by a dialog of questions and answers.\n"
    "\n"
    "The answers are the lines of standard input: typed at the console, or an\n"
    "answer file redirected in, as in 'zeph --strict < answers.txt'.\n"
    "An answer file that starts with a byte-order mark is UTF-8 or UTF-16;\n"
    "without one it is UTF-8 when its first character beyond ASCII is UTF-8,\n"
    "else code page 437, unless --encoding names its encoding.\n"
    "\n"
    "      --encoding=NAME  read an answer file without a byte-order mark as\n"
    "                       NAME: cp437, utf-8, utf-16le, utf-16be, cp850 or\n"
    "                       cp1252, in any case\n"
    "      --utf-8          the same as --encoding=utf-8\n"
    "      --strict         end at the first refused or failed answer, status "
    "1\n"
    "      --check FILE...  check each configuration FILE against the format\n"
    "                       that the dialogs write: each problem on standard\n"
    "                       error as FILE:LINE: error: TEXT (or warning:),\n"
    "                       nothing for a sound file\n"
    "      --answers FILE   write to standard output the answers that make\n"
    "                       zeph write FILE again, byte for byte: 'zeph\n"
    "                       --answers VOXA.CFG > voxa.txt', an answer "
    "changed,\n"
    "                       then 'zeph --strict < voxa.txt' (the old file "
    "kept\n"
    "                       as VOXA.CFG.bak); nothing for a FILE with an "
    "error\n"
    "      --help           display this help and exit\n"
    "      --version        output version information and exit\n"
    "\n"
    "Exit status: 0 when the dialog ended at the menu, 1 when the input ended\n"
    "inside a command, an answer was refused or a file could not be written,\n"
    "2 for a wrong argument. With --check and --answers: 0 when no file has\n"
    "an error (warnings allowed), 1 when one has or cannot be read, 2 for a\n"
    "wrong call.\n"
    "\n";

#ifdef _WIN32
constexpr char manual_place[] =
    "Full documentation: MANUAL.txt, beside zeph.exe\n";
#else
constexpr char manual_place[] = "Full documentation: man zeph\n";
#endif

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

// Returns true when name is word, in any case.
bool is_name(const char* name, const char* word) {
  for (; *name != '\0' && *word != '\0'; ++name, ++word) {
    if (upper_case_letter(*name) != upper_case_letter(*word)) return false;
  }
  return *name == *word;
}

// Returns options set to refuse argument, for why.
program_options refuse(program_options options, option_refusal why,
                       const char* argument) {
  options.action = option_action::refuse;
  options.refusal = why;
  options.refused = argument;
  return options;
}

// The encodings that --encoding offers, by the names that iconv gives them.
struct encoding_name {
  const char* name;
  answer_encoding encoding;
};
constexpr encoding_name encoding_names[] = {
    {"cp437", answer_encoding::cp437},
    {"utf-8", answer_encoding::utf8},
    {"utf-16le", answer_encoding::utf16le},
    {"utf-16be", answer_encoding::utf16be},
    {"cp850", answer_encoding::cp850},
    {"cp1252", answer_encoding::cp1252},
};

// Sets options to the encoding of that name. Returns false, the options
// set to refuse it, when none has that name.
bool take_encoding(const char* name, program_options& options) {
  const encoding_name* end = std::end(encoding_names);
  const encoding_name* known = std::find_if(
      std::begin(encoding_names), end, [name](const encoding_name& offered) {
        return is_name(name, offered.name);
      });
  if (known != end) {
    options.encoding = known->encoding;
    return true;
  }
  options = refuse(options, option_refusal::unknown_encoding, name);
  return false;
}

}  // namespace

program_options parse_options(int argc, const char* const* argv) {
  program_options options;
  constexpr char encoding_option[] = "--encoding";
  constexpr std::size_t encoding_length = sizeof encoding_option - 1;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (is(argument, "--utf-8")) {
      options.encoding = answer_encoding::utf8;
    } else if (std::strncmp(argument, encoding_option, encoding_length) == 0 &&
               argument[encoding_length] == '=') {
      if (!take_encoding(argument + encoding_length + 1, options)) {
        return options;
      }
    } else if (is(argument, encoding_option)) {
      // As GNU's tools take an option's argument: the next one.
      if (i + 1 == argc) {
        return refuse(options, option_refusal::missing_argument, argument);
      }
      if (!take_encoding(argv[++i], options)) return options;
    } else if (is(argument, "--strict")) {
      options.strict = true;
    } else if (is(argument, "--check") || is(argument, "--answers")) {
      bool check = is(argument, "--check");
      options.files = argv + i + 1;
      options.file_count = argc - i - 1;
      if (options.file_count == 0) {
        return refuse(options, option_refusal::missing_file, argument);
      }
      if (!check && options.file_count > 1) {
        return refuse(options, option_refusal::extra_file, argument);
      }
      options.action = check ? option_action::check : option_action::answers;
      return options;
    } else if (is(argument, "--help") ||
               (windows_conventions &&
                (is(argument, "/?") || is(argument, "-?")))) {
      options.action = option_action::help;
      return options;
    } else if (is(argument, "--version")) {
      options.action = option_action::version;
      return options;
    } else {
      return refuse(options, option_refusal::unknown_option, argument);
    }
  }
  return options;
}

int answer_options(const program_options& options) {
  switch (options.action) {
    case option_action::help:
      write_text(usage);
      write_text(manual_place);
      break;
    case option_action::version:
      write_text(version);
      break;
    case option_action::refuse:
      switch (options.refusal) {
        case option_refusal::unknown_option:
          write_error("zeph: unrecognized option '");
          write_error(options.refused);
          write_error("'\n");
          break;
        case option_refusal::missing_argument:
          write_error("zeph: option '");
          write_error(options.refused);
          write_error("' requires an argument\n");
          break;
        case option_refusal::unknown_encoding:
          write_error("zeph: unknown encoding '");
          write_error(options.refused);
          write_error("': cp437, utf-8, utf-16le, utf-16be, cp850 or cp1252\n");
          break;
        case option_refusal::missing_file:
          write_error("zeph: option '");
          write_error(options.refused);
          write_error("' requires a file\n");
          break;
        case option_refusal::extra_file:
          write_error("zeph: option '");
          write_error(options.refused);
          write_error("' takes one file\n");
          break;
      }
      write_error("Try 'zeph --help' for more information.\n");
      return 2;
    case option_action::run:
    case option_action::check:
    case option_action::answers:
      break;
  }
  flush_screen();
  // As GNU's tools do: output that was asked for and not written is a
  // failure, told where it can still be read.
  if (const char* reason = system_output_error()) {
    write_error("zeph: write error: ");
    write_error(reason);
    write_error("\n");
    return 1;
  }
  return 0;
}
