/*
 * Checks the command-line parser and the replies it leads to, without starting the program. Tables
 * of argument lists go through parse_options, and the resulting action, encoding, strictness,
 * refused argument or files are compared with the row. For refusals, help and version the parsed
 * options go on to answer_options inside run_call, which hands back what was written to standard
 * output and standard error. Parsed options point into the argument array they came from, so a
 * test that walks the files has to keep that array alive, while the others can take a bare copy of
 * the options.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/session.h"

namespace {

#ifdef _WIN32
// A constant instead of an #ifdef in the tests, so that the expectations for both platforms are
// compiled on either one.
constexpr bool on_windows = true;
#else
constexpr bool on_windows = false;
#endif

using argument_list = std::vector<const char*>;

// A command line and what parse_options made of it, which points into it.
struct command_line {
  // argv[0] is the program's name, since parse_options starts reading at argv[1]. The options are
  // set in the body, once argv holds all its elements: they keep a pointer to its storage, which a
  // later insertion could move.
  explicit command_line(const argument_list& given) : argv{"zeph"} {
    argv.insert(argv.end(), given.begin(), given.end());
    options = parse_options(static_cast<int>(argv.size()), argv.data());
  }
  // A copy would have its own argv, but its options would still point into the argv of the
  // original.
  command_line(const command_line&) = delete;
  command_line& operator=(const command_line&) = delete;
  std::vector<const char*> argv;
  program_options options;
};

// Returns what parse_options makes of given, but for the files.
program_options parse(const argument_list& given) {
  // The argument array dies with the temporary, so options.arguments must not be followed in the
  // result, nor next_file called on it. The strings belong to the caller, and refused can be read
  // for as long as they live.
  return command_line(given).options;
}

// Names the command line in a failure message. The quotes keep an empty argument visible and show
// where one with spaces ends.
std::string shown(const argument_list& given) {
  std::string line = "zeph";
  for (const char* argument : given) line += std::string(" '") + argument + "'";
  return line;
}

// Returns what answer_options writes to standard error for given.
std::string refusal_of(const argument_list& given) {
  // Also checks what holds for a refusal in general: the action, the exit status 2 and nothing on
  // standard output. A test that calls this needs to compare the error text alone.
  program_options options = parse(given);
  EXPECT_EQ(options.action, option_action::refuse) << shown(given);
  session_result run = run_call(fake_console{}, [&] {
    EXPECT_EQ(answer_options(options), 2) << shown(given);
  });
  EXPECT_EQ(run.output, "") << shown(given);
  return run.error;
}

// Arguments are read from left to right until one decides, so in the last row --check is refused
// for following --utf-8 and --help is not reached. Options are matched whole and by case: --he,
// -hh and --UTF-8 are refused, not taken as near matches.
TEST(OptionsTest, TheFirstOfHelpVersionAndARefusedArgumentDecides) {
  const struct {
    argument_list given;
    std::string refused;  // for a refusal
    option_action action;
    bool utf_8;
    bool strict;
  } cases[] = {
      {{}, "", option_action::run, false, false},
      {{"--utf-8"}, "", option_action::run, true, false},
      {{"--strict"}, "", option_action::run, false, true},
      {{"--strict", "--utf-8", "--strict"}, "", option_action::run, true, true},
      {{"--help"}, "", option_action::help, false, false},
      {{"-h"}, "", option_action::help, false, false},
      {{"--version"}, "", option_action::version, false, false},
      {{"--help", "--bogus"}, "", option_action::help, false, false},
      {{"--bogus", "--version"},
       "--bogus",
       option_action::refuse,
       false,
       false},
      {{"--version", "-h"}, "", option_action::version, false, false},
      // -h is --help wherever it stands.
      {{"--check", "A.CFG", "-h"}, "", option_action::help, false, false},
      {{"--answers", "-h", "A.CFG"}, "", option_action::help, false, false},
      {{"--strict", "-h", "-x"}, "", option_action::help, false, false},
      // An argument that is no option decides nothing where it stands.
      {{"answers.txt", "--help"}, "", option_action::help, false, false},
      {{"--he"}, "--he", option_action::refuse, false, false},
      {{"--UTF-8"}, "--UTF-8", option_action::refuse, false, false},
      {{"-H"}, "-H", option_action::refuse, false, false},
      {{"-hh"}, "-hh", option_action::refuse, false, false},
      {{"--strict=yes"}, "--strict=yes", option_action::refuse, false, false},
      {{"--help=all"}, "--help=all", option_action::refuse, false, false},
      {{"--utf-8", "--check", "--help"},
       "--check",
       option_action::refuse,
       false,
       false},
  };
  for (const auto& c : cases) {
    program_options options = parse(c.given);
    EXPECT_EQ(options.action, c.action) << shown(c.given);
    if (c.action == option_action::refuse) {
      // Has to stop the test on a null pointer, because the next line compares refused with a
      // std::string, which would read through it.
      ASSERT_NE(options.refused, nullptr) << shown(c.given);
      EXPECT_EQ(options.refused, c.refused) << shown(c.given);
    }
    // Encoding and strictness are compared for the dialog alone, so the two flags in the rows with
    // another action say nothing about what the parser leaves there.
    if (c.action == option_action::run) {
      EXPECT_EQ(options.encoding == answer_encoding::utf8, c.utf_8)
          << shown(c.given);
      EXPECT_EQ(options.strict, c.strict) << shown(c.given);
    }
  }
}

TEST(OptionsTest, WindowsHelpWordsAskForHelpThereUnlessTheLineNamesFiles) {
  // Elsewhere the same words are refused: /? is an operand that no option takes, and -? is no
  // option there. The rows with a fixed action hold on both platforms; {"--", "/?"} is refused on
  // Windows too, since after "--" the word is a file and neither --check nor --answers is there to
  // take it.
  const option_action windows_help =
      on_windows ? option_action::help : option_action::refuse;
  const struct {
    argument_list given;
    option_action action;
  } cases[] = {
      {{"/?"}, windows_help},
      {{"/h"}, windows_help},
      {{"/help"}, windows_help},
      {{"-?"}, windows_help},
      {{"--strict", "/?"}, windows_help},
      {{"/x", "/?"}, windows_help},
      // -? names no file on Windows, where no name holds a '?'.
      {{"--check", "A.CFG", "-?"}, windows_help},
      // Beside --check, before or after it, or after "--", a slash names a
      // file.
      {{"--check", "/h"}, option_action::check},
      {{"/help", "--check"}, option_action::check},
      {{"--answers", "/?"}, option_action::answers},
      {{"--", "/?"}, option_action::refuse},
      {{"/H"}, option_action::refuse},
      {{"/?x"}, option_action::refuse},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse(c.given).action, c.action) << shown(c.given);
  }
}

// Returns the files that options name, in their order.
std::vector<std::string> files_of(const program_options& options) {
  // Follows next_file from index 0, which is the program's name, and feeds each index back until
  // argument_count comes out. For zeph A.CFG --check B.CFG the count is 4 and the indices are 1, 3
  // and then 4, which ends the loop. The command_line behind options must still exist.
  std::vector<std::string> named;
  const int end = options.argument_count;
  for (int i = next_file(options, 0); i < end; i = next_file(options, i)) {
    named.emplace_back(options.arguments[i]);
  }
  return named;
}

// The place of --check among the files does not matter, and repeating it changes nothing. The
// first "--" ends the options, so a later --strict, or even a second "--", is a file's name; in
// {"A.CFG", "--", "--check"} no option is left to take the files, and the line is refused.
TEST(OptionsTest, CheckAndAnswersTakeEveryOtherArgumentAsAFile) {
  using file_list = std::vector<std::string>;
  const struct {
    argument_list given;
    option_action action;
    file_list named;
  } cases[] = {
      {{"--check", "A.CFG", "B.CFG"}, option_action::check, {"A.CFG", "B.CFG"}},
      {{"A.CFG", "--check", "B.CFG"}, option_action::check, {"A.CFG", "B.CFG"}},
      {{"A.CFG", "B.CFG", "--check"}, option_action::check, {"A.CFG", "B.CFG"}},
      {{"--check", "--check", "A.CFG"}, option_action::check, {"A.CFG"}},
      {{"--check", "-"}, option_action::check, {"-"}},
      {{"--check", "--", "--strict", "-x", "--"},
       option_action::check,
       {"--strict", "-x", "--"}},
      {{"A.CFG", "--", "--check"}, option_action::refuse, {}},
      {{"--check", "A.CFG", "--", "--check"},
       option_action::check,
       {"A.CFG", "--check"}},
      {{"--answers", "A.CFG"}, option_action::answers, {"A.CFG"}},
      {{"A.CFG", "--answers"}, option_action::answers, {"A.CFG"}},
      {{"--answers", "--", "-A.CFG"}, option_action::answers, {"-A.CFG"}},
  };
  for (const auto& c : cases) {
    // Kept as a named object, not passed through parse, because files_of reads the argument array
    // that the options point to.
    command_line line(c.given);
    const program_options& options = line.options;
    EXPECT_EQ(options.action, c.action) << shown(c.given);
    if (c.action == option_action::refuse) continue;
    EXPECT_EQ(files_of(options), c.named) << shown(c.given);
    // The count is made by the parser and the list by next_file, so this catches the two
    // disagreeing on what a file is.
    EXPECT_EQ(options.file_count, static_cast<int>(c.named.size()))
        << shown(c.given);
  }
}

// The cp858 names give the same encoding as the cp850 ones, so they add names to the table but no
// value of answer_encoding.
TEST(OptionsTest, EncodingTakesEveryNameThatIconvGivesTheEncodingsInAnyCase) {
  const struct {
    const char* name;
    answer_encoding encoding;
  } cases[] = {
      {"cp437", answer_encoding::cp437},
      {"437", answer_encoding::cp437},
      {"IBM437", answer_encoding::cp437},
      {"CSPC8CODEPAGE437", answer_encoding::cp437},
      {"OSF100201B5", answer_encoding::cp437},
      {"UTF-8", answer_encoding::utf8},
      {"utf8", answer_encoding::utf8},
      {"ISO-10646/UTF8", answer_encoding::utf8},
      {"ISO-10646/UTF-8", answer_encoding::utf8},
      {"ISO-IR-193", answer_encoding::utf8},
      {"OSF05010001", answer_encoding::utf8},
      {"utf-16le", answer_encoding::utf16le},
      {"UTF16LE", answer_encoding::utf16le},
      {"UTF-16BE", answer_encoding::utf16be},
      {"utf16be", answer_encoding::utf16be},
      {"Cp850", answer_encoding::cp850},
      {"850", answer_encoding::cp850},
      {"IBM850", answer_encoding::cp850},
      {"CSPC850MULTILINGUAL", answer_encoding::cp850},
      {"OSF10020352", answer_encoding::cp850},
      {"cp858", answer_encoding::cp850},
      {"858", answer_encoding::cp850},
      {"ibm858", answer_encoding::cp850},
      {"CSPC858MULTILINGUAL", answer_encoding::cp850},
      {"CP1252", answer_encoding::cp1252},
      {"windows-1252", answer_encoding::cp1252},
      {"MS-ANSI", answer_encoding::cp1252},
  };
  for (const auto& c : cases) {
    // Must outlive both lists below, since an argument_list holds bare pointers. For 437 the two
    // forms tried are --encoding=437 and --encoding followed by 437.
    std::string joined = std::string("--encoding=") + c.name;
    for (const argument_list& given :
         {argument_list{joined.c_str()}, argument_list{"--encoding", c.name}}) {
      program_options options = parse(given);
      EXPECT_EQ(options.action, option_action::run) << shown(given);
      EXPECT_EQ(options.encoding, c.encoding) << shown(given);
    }
  }
  // The last one wins.
  EXPECT_EQ(parse({"--utf-8", "--encoding=cp437"}).encoding,
            answer_encoding::cp437);
  // The reverse order shows that position decides, and that neither option outranks the other.
  EXPECT_EQ(parse({"--encoding=cp1252", "--utf-8"}).encoding,
            answer_encoding::utf8);
  EXPECT_EQ(parse({}).encoding, answer_encoding::detect);
}

// Several rows fix which of two complaints is made. --encoding takes the next argument as its name
// whatever it looks like, so --help after it is an unknown encoding. A conflict comes before the
// check of the name, so --encoding=bogus after --answers is told as a conflict. The message names
// the later option first and the earlier one second.
TEST(OptionsTest, ARefusalIsToldWithItsCauseAndStatus2) {
  const std::string try_help = "Try 'zeph --help' for more information.\n";
  // Starts with the quote that closes the refused name: "zeph: unknown encoding 'latin1" and this
  // make one complete line.
  const std::string offered =
      "': cp437, utf-8, utf-16le, utf-16be, cp850, cp858 or cp1252\n";
  const struct {
    argument_list given;
    std::string error;
  } cases[] = {
      {{"--hepl"}, "zeph: unrecognized option '--hepl'\n"},
      {{"-x", "--help"}, "zeph: unrecognized option '-x'\n"},
      {{"answers.txt"}, "zeph: extra operand 'answers.txt'\n"},
      {{"--strict", "a.txt", "b.txt"}, "zeph: extra operand 'a.txt'\n"},
      {{"--strict", "--", "--help"}, "zeph: extra operand '--help'\n"},
      {{""}, "zeph: extra operand ''\n"},
      {{"-"}, "zeph: extra operand '-'\n"},
      {{"--encoding=latin1"}, "zeph: unknown encoding 'latin1" + offered},
      {{"--encoding="}, "zeph: unknown encoding '" + offered},
      {{"--encoding=utf-8x"}, "zeph: unknown encoding 'utf-8x" + offered},
      {{"--encoding=cp43"}, "zeph: unknown encoding 'cp43" + offered},
      {{"--encoding=ibm"}, "zeph: unknown encoding 'ibm" + offered},
      {{"--encoding=utf-16"}, "zeph: unknown encoding 'utf-16" + offered},
      {{"--encoding=ucs-2le"}, "zeph: unknown encoding 'ucs-2le" + offered},
      {{"--encoding", "--help"}, "zeph: unknown encoding '--help" + offered},
      {{"--encoding=bogus", "--help"},
       "zeph: unknown encoding 'bogus" + offered},
      {{"--encoding"}, "zeph: option '--encoding' requires an argument\n"},
      {{"--encodings=utf-8"},
       "zeph: unrecognized option '--encodings=utf-8'\n"},
      {{"--check"}, "zeph: option '--check' requires a file\n"},
      {{"--check", "--"}, "zeph: option '--check' requires a file\n"},
      {{"--answers"}, "zeph: option '--answers' requires a file\n"},
      {{"--answers", "A.CFG", "B.CFG"},
       "zeph: option '--answers' takes one file\n"},
      {{"A.CFG", "--answers", "B.CFG"},
       "zeph: option '--answers' takes one file\n"},
      {{"--check", "A.CFG", "--strict"},
       "zeph: option '--strict' does not go with '--check'\n"},
      {{"--strict", "--check", "A.CFG"},
       "zeph: option '--check' does not go with '--strict'\n"},
      {{"--answers", "A.CFG", "--encoding=cp437"},
       "zeph: option '--encoding=cp437' does not go with '--answers'\n"},
      {{"--answers", "A.CFG", "--encoding=bogus"},
       "zeph: option '--encoding=bogus' does not go with '--answers'\n"},
      {{"--utf-8", "A.CFG", "--answers"},
       "zeph: option '--answers' does not go with '--utf-8'\n"},
      {{"--check", "A.CFG", "--answers"},
       "zeph: option '--answers' does not go with '--check'\n"},
      {{"--check", "A.CFG", "--bogus"},
       "zeph: unrecognized option '--bogus'\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(refusal_of(c.given), c.error + try_help) << shown(c.given);
  }
}

// Takes the names out of the message itself, so a name that is offered but not accepted fails here
// without a second list to keep in step.
TEST(OptionsTest, TheEncodingsThatTheRefusalListsAreThoseThatItTakes) {
  std::string error = refusal_of({"--encoding=bogus"});
  std::size_t start = error.find("': ");
  ASSERT_NE(start, std::string::npos) << error;
  // Skips the three characters of "': " and stops before the first newline, which leaves out the
  // line that points to --help.
  std::string list = error.substr(start + 3, error.find('\n') - start - 3);
  std::vector<std::string> names;
  for (std::size_t at = 0; at < list.size();) {
    // The nearer of the two separators ends the name. From 0 the comma at 5 gives cp437, and the
    // next name starts at 7; after cp858 the nearer one is " or ". With neither left, both
    // searches give npos and substr takes the rest, cp1252.
    std::size_t end = std::min(list.find(", ", at), list.find(" or ", at));
    names.push_back(list.substr(at, end - at));
    // Has to come before the step below, where compare throws for a position past the end of the
    // list.
    if (end == std::string::npos) break;
    at = end + (list.compare(end, 2, ", ") == 0 ? 2 : 4);
  }
  // Guards the splitting as much as the list: a changed separator would run names together. A new
  // encoding name in the message needs this number raised.
  EXPECT_EQ(names.size(), 7u) << list;
  for (const std::string& name : names) {
    EXPECT_EQ(parse({"--encoding", name.c_str()}).action, option_action::run)
        << name;
  }
}

// Help and version share the failure path: status 1 and one line on standard error, without the
// pointer to --help that follows a refusal.
TEST(OptionsTest, AnOutputThatCannotBeWrittenIsToldWithStatusOne) {
  fake_console full;
  full.output_fails = true;
  for (const char* option : {"--help", "--version"}) {
    session_result run = run_call(
        full, [&] { EXPECT_EQ(answer_options(parse({option})), 1) << option; });
    EXPECT_EQ(run.error, "zeph: write error: No space left on device\n")
        << option;
  }
}

TEST(OptionsTest, TheHelpFitsTheConsoleAndEndsWithWhereTheManualIs) {
  session_result run = run_call(
      fake_console{}, [] { EXPECT_EQ(answer_options(parse({"--help"})), 0); });
  const std::string ending = on_windows
                                 ? "\nFull documentation: MANUAL.txt, beside "
                                   "zeph.exe\n"
                                 : "\nFull documentation: the manual zeph(1)\n";
  // Stops the test when the output is too short, as the subtraction below would wrap round and
  // substr would throw.
  ASSERT_GE(run.output.size(), ending.size());
  EXPECT_EQ(run.output.substr(run.output.size() - ending.size()), ending);
  std::vector<std::string> words = {
      "--encoding=NAME",
      "cp437, utf-8, utf-16le, utf-16be, cp850, cp858 or cp1252\n",
      "  -h, --help", "every argument after '--' names a FILE"};
  if (on_windows) words.insert(words.end(), {"/?", "/help", "0xC000013A"});
  for (const std::string& word : words) {
    EXPECT_NE(run.output.find(word), std::string::npos) << word;
  }
  // A line of 80 columns would leave an empty one on an 80-column console.
  for (std::size_t at = 0; at < run.output.size();) {
    // Counts on the output ending with a newline, as the expected ending does: then find succeeds
    // for each line and at comes to rest on size(). Lengths are counted in bytes.
    std::size_t end = run.output.find('\n', at);
    EXPECT_LE(end - at, 79u) << run.output.substr(at, end - at);
    at = end + 1;
  }
}

}  // namespace
