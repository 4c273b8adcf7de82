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
// A constant instead of an #ifdef inside parse_options, so the condition that uses it is compiled
// on every platform.
constexpr bool windows_conventions = false;
#endif

constexpr char usage_start[] =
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
    "      --encoding=NAME  read an answer file without a byte-order mark in "
    "the\n"
    "                       encoding NAME, in any case, one of\n"
    "                       ";
// Then the encodings' list, and:
constexpr char usage_options[] =
    "\n"
    "                       or another name of one (ibm437, utf8, "
    "windows-1252...)\n"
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
#ifdef _WIN32
    "  -h, --help, /?       display this help and exit (-?, /h and /help too)\n"
#else
    "  -h, --help           display this help and exit\n"
#endif
    "      --version        output version information and exit\n"
    "\n"
    "Options may stand in any order; every argument after '--' names a FILE.\n"
    "\n"
    "Exit status: 0 when the dialog ended at the menu, 1 when the input ended\n"
    "inside a command, an answer was refused or a file could not be written,\n"
    "2 for a wrong argument. With --check and --answers: 0 when no file has\n"
    "an error (warnings allowed), 1 when one has or cannot be read, 2 for a\n"
    "wrong call.\n"
#ifdef _WIN32
    "Ctrl-C, Ctrl-Break or closing the console window ends the program with\n"
    "the status 0xC000013A, which %ERRORLEVEL% shows as -1073741510.\n"
    "\n"
    "Full documentation: MANUAL.txt, beside zeph.exe\n";
#else
    "\n"
    "Full documentation: the manual zeph(1)\n";
#endif

// ZEPH_VERSION has to be a macro that expands to a string literal, since it is joined to its
// neighbours at compile time.
constexpr char version[] =
    "zeph " ZEPH_VERSION
    "\n"
    "Copyright (C) 2026 the zeph authors.\n"
    "License MIT: <https://opensource.org/licenses/MIT>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// Options must match whole and in their own case, so --he and --UTF-8 are not recognized; only the
// names of encodings ignore case.
bool is(const char* argument, const char* option) {
  return std::strcmp(argument, option) == 0;
}

// Returns true when the size characters at name are word, in any case.
bool is_name(const char* name, std::size_t size, const char* word) {
  for (std::size_t i = 0; i < size; ++i, ++word) {
    if (*word == '\0' || upper_case_letter(name[i]) != upper_case_letter(*word))
      return false;
  }
  return *word == '\0';
}

// Returns true when name, in any case, is one of the words of list, which
// stand between single spaces.
bool is_one_of(const char* name, const char* list) {
  while (*list != '\0') {
    std::size_t size = std::strcspn(list, " ");
    if (is_name(list, size, name)) return true;
    list += size;
    if (*list == ' ') ++list;
  }
  return false;
}

// The encodings that --encoding offers, each by the name that this
// program's texts give it and by every other that iconv knows it by.
// Code page 858 is 850 with the euro sign in place of the dotless i, and
// code page 437 lacks both: an answer reads alike in either.
struct offered_encoding {
  const char* name;
  const char* aliases;
  answer_encoding encoding;
};
constexpr offered_encoding offered_encodings[] = {
    {"cp437", "437 ibm437 cspc8codepage437 osf100201b5",
     answer_encoding::cp437},
    {"utf-8", "utf8 iso-10646/utf8 iso-10646/utf-8 iso-ir-193 osf05010001",
     answer_encoding::utf8},
    {"utf-16le", "utf16le", answer_encoding::utf16le},
    {"utf-16be", "utf16be", answer_encoding::utf16be},
    {"cp850", "850 ibm850 cspc850multilingual osf10020352",
     answer_encoding::cp850},
    {"cp858", "858 ibm858 cspc858multilingual", answer_encoding::cp850},
    {"cp1252", "windows-1252 ms-ansi", answer_encoding::cp1252},
};

// Writes the encodings' names with write, as "a, b or c".
void write_encoding_list(void (*write)(const char*)) {
  constexpr std::size_t count = std::size(offered_encodings);
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) write(i + 1 == count ? " or " : ", ");
    write(offered_encodings[i].name);
  }
}

// Returns the encoding offered under name, or nullptr.
const offered_encoding* encoding_named(const char* name) {
  const offered_encoding* end = std::end(offered_encodings);
  const offered_encoding* found =
      std::find_if(std::begin(offered_encodings), end,
                   [name](const offered_encoding& offered) {
                     return is_name(name, std::strlen(name), offered.name) ||
                            is_one_of(name, offered.aliases);
                   });
  return found == end ? nullptr : found;
}

// The command line as read so far.
struct command_line {
  program_options options;
  // True once an argument has decided what the program does.
  bool decided = false;
  // True when --check or --answers stands before any "--", so that the
  // other arguments name files.
  bool names_files = false;
  // The first option that only the dialog takes, and --check or --answers
  // as first given; nullptr until one is.
  const char* dialog_option = nullptr;
  const char* file_option = nullptr;
  // The first argument that is no option, or nullptr.
  const char* first_operand = nullptr;
};

// Sets what the program does, which no later argument changes.
void decide(command_line& line, option_action action) {
  line.options.action = action;
  line.decided = true;
}

// Decides to refuse argument, for why; with, for a conflict, is the earlier
// option that it does not go with.
void refuse(command_line& line, option_refusal why, const char* argument,
            const char* with = nullptr) {
  decide(line, option_action::refuse);
  line.options.refusal = why;
  line.options.refused = argument;
  line.options.refused_with = with;
}

// What an option is for, which decides the options that it goes with.
enum class option_use {
  dialog,  // how the dialog reads its answers
  files,   // files read in place of the dialog
  answer,  // answered at once, whatever else stands on the line
};

// An option's effect on the command line: value is what follows its '=',
// or the next argument, for an option that takes one; else nullptr.
using option_effect = void (*)(command_line& line, const char* value);

void take_encoding(command_line& line, const char* value) {
  const offered_encoding* offered = encoding_named(value);
  if (offered == nullptr) {
    refuse(line, option_refusal::unknown_encoding, value);
  } else {
    line.options.encoding = offered->encoding;
  }
}

void take_utf8(command_line& line, const char* /*value*/) {
  line.options.encoding = answer_encoding::utf8;
}

void take_strict(command_line& line, const char* /*value*/) {
  line.options.strict = true;
}

void take_check(command_line& line, const char* /*value*/) {
  line.options.action = option_action::check;
}

void take_answers(command_line& line, const char* /*value*/) {
  line.options.action = option_action::answers;
}

void take_help(command_line& line, const char* /*value*/) {
  decide(line, option_action::help);
}

void take_version(command_line& line, const char* /*value*/) {
  decide(line, option_action::version);
}

// An option of the command line.
struct option_row {
  const char* name;  // as it is typed, whole: no abbreviation is taken
  bool takes_value;  // after '=' or as the next argument
  option_use use;
  option_effect take;
};

constexpr option_row option_table[] = {
    {"--encoding", true, option_use::dialog, take_encoding},
    {"--utf-8", false, option_use::dialog, take_utf8},
    {"--strict", false, option_use::dialog, take_strict},
    {"--check", false, option_use::files, take_check},
    {"--answers", false, option_use::files, take_answers},
    {"--help", false, option_use::answer, take_help},
    {"-h", false, option_use::answer, take_help},
    {"--version", false, option_use::answer, take_version},
#ifdef _WIN32
    // No Windows file name holds a '?', so it is --help wherever it stands.
    {"-?", false, option_use::answer, take_help},
#endif
};

// The forms of --help that Windows' users type, which on the other
// platforms, and after "--" or beside --check or --answers, name files.
constexpr const char* windows_help_words[] = {"/?", "/h", "/help"};

bool is_windows_help(const char* argument) {
  return windows_conventions &&
         std::any_of(
             std::begin(windows_help_words), std::end(windows_help_words),
             [argument](const char* word) { return is(argument, word); });
}

// One argument, or an option and its value, as the table reads it.
struct read_argument {
  const char* argument;
  const option_row* row;  // nullptr for a file or an unknown option
  const char* value;      // an option's value, or nullptr
  bool missing_value;     // an option that takes one stands last
  int next;               // the index of the argument after it
};

// Returns true when argument has an option's form: a '-' and more.
bool looks_like_option(const char* argument) {
  return argument[0] == '-' && argument[1] != '\0';
}

// Returns the row of the option that the size characters at argument
// name, or nullptr.
const option_row* row_named(const char* argument, std::size_t size) {
  const option_row* end = std::end(option_table);
  const option_row* found =
      std::find_if(std::begin(option_table), end, [=](const option_row& row) {
        return std::strlen(row.name) == size &&
               std::strncmp(argument, row.name, size) == 0;
      });
  return found == end ? nullptr : found;
}

// Reads argv[index], which is no "--", and the value after it that its
// option takes.
read_argument read_at(int argc, const char* const* argv, int index) {
  const char* argument = argv[index];
  read_argument got{argument, nullptr, nullptr, false, index + 1};
  if (!looks_like_option(argument)) return got;
  const char* equals = std::strchr(argument, '=');
  const option_row* row =
      equals == nullptr
          ? row_named(argument, std::strlen(argument))
          : row_named(argument, static_cast<std::size_t>(equals - argument));
  if (row == nullptr || (equals != nullptr && !row->takes_value)) return got;
  got.row = row;
  if (equals != nullptr) {
    got.value = equals + 1;
  } else if (row->takes_value) {
    // As GNU's tools take an option's argument: the next one.
    got.missing_value = index + 1 == argc;
    if (!got.missing_value) got.value = argv[got.next++];
  }
  return got;
}

// Returns true when --check or --answers stands before any "--".
bool line_names_files(int argc, const char* const* argv) {
  for (int i = 1; i < argc && !is(argv[i], "--");) {
    read_argument got = read_at(argc, argv, i);
    if (got.row != nullptr && got.row->use == option_use::files) return true;
    i = got.next;
  }
  return false;
}

void take_operand(command_line& line, const char* argument) {
  if (line.first_operand == nullptr) line.first_operand = argument;
}

// Takes an option of the table, or tells why it cannot be taken.
void take_option(command_line& line, const read_argument& got) {
  const option_row& row = *got.row;
  if (got.missing_value) {
    refuse(line, option_refusal::missing_argument, got.argument);
    return;
  }
  const char* earlier = nullptr;
  if (row.use == option_use::dialog) {
    if (line.dialog_option == nullptr) line.dialog_option = got.argument;
    earlier = line.file_option;
  } else if (row.use == option_use::files) {
    if (line.file_option == nullptr) {
      line.file_option = got.argument;
      earlier = line.dialog_option;
    } else if (!is(line.file_option, row.name)) {
      earlier = line.file_option;
    }
  }
  if (earlier != nullptr) {
    refuse(line, option_refusal::conflict, got.argument, earlier);
    return;
  }
  row.take(line, got.value);
}

void take_argument(command_line& line, const read_argument& got) {
  if (got.row != nullptr) {
    take_option(line, got);
  } else if (looks_like_option(got.argument)) {
    refuse(line, option_refusal::unknown_option, got.argument);
  } else if (!line.names_files && is_windows_help(got.argument)) {
    decide(line, option_action::help);
  } else {
    take_operand(line, got.argument);
  }
}

// Decides, once every argument has been read, what the files ask for.
void take_files(command_line& line) {
  program_options& options = line.options;
  if (line.file_option == nullptr) {
    if (line.first_operand != nullptr) {
      refuse(line, option_refusal::extra_operand, line.first_operand);
    }
    return;
  }
  for (int i = next_file(options, 0); i < options.argument_count;
       i = next_file(options, i)) {
    ++options.file_count;
  }
  if (options.file_count == 0) {
    refuse(line, option_refusal::missing_file, line.file_option);
  } else if (options.action == option_action::answers &&
             options.file_count > 1) {
    refuse(line, option_refusal::extra_file, line.file_option);
  }
}

void write_refusal(const program_options& options) {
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
      write_error("': ");
      write_encoding_list(write_error);
      write_error("\n");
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
    case option_refusal::extra_operand:
      write_error("zeph: extra operand '");
      write_error(options.refused);
      write_error("'\n");
      break;
    case option_refusal::conflict:
      write_error("zeph: option '");
      write_error(options.refused);
      write_error("' does not go with '");
      write_error(options.refused_with);
      write_error("'\n");
      break;
  }
  write_error("Try 'zeph --help' for more information.\n");
}

}  // namespace

program_options parse_options(int argc, const char* const* argv) {
  command_line line;
  line.options.arguments = argv;
  line.options.argument_count = argc;
  line.options.options_end = argc;
  line.names_files = line_names_files(argc, argv);
  int i = 1;
  while (i < argc && !line.decided) {
    if (is(argv[i], "--")) {
      line.options.options_end = i;
      for (++i; i < argc; ++i) take_operand(line, argv[i]);
      break;
    }
    read_argument got = read_at(argc, argv, i);
    take_argument(line, got);
    i = got.next;
  }
  if (!line.decided) take_files(line);
  return line.options;
}

int next_file(const program_options& options, int index) {
  for (int i = index + 1; i < options.argument_count; ++i) {
    if (i > options.options_end) return i;
    if (i == options.options_end) continue;
    const char* argument = options.arguments[i];
    const option_row* row = row_named(argument, std::strlen(argument));
    if (row == nullptr || row->use != option_use::files) return i;
  }
  return options.argument_count;
}

int answer_options(const program_options& options) {
  switch (options.action) {
    case option_action::help:
      write_text(usage_start);
      write_encoding_list(write_text);
      write_text(usage_options);
      break;
    case option_action::version:
      write_text(version);
      break;
    case option_action::refuse:
      write_refusal(options);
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
