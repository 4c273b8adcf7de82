/*
 * Checks parse_options through tables of arguments and expected fields, and answer_options through
 * the text and status it gives under a fake console. The parse helper puts a program name before
 * the arguments, because parsing starts at argv[1]. Results of parse hold pointers: refused leads
 * to a string literal and stays valid, but files would lead into a vector that is gone, so the
 * test of the file options builds its own argv.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/session.h"

namespace {

#ifdef _WIN32
constexpr bool on_windows = true;
#else
constexpr bool on_windows = false;
#endif

// The vector argv ends with this call. Callers may read refused, which points at the literal they
// passed in, but must not follow files.
program_options parse(const std::vector<const char*>& arguments) {
  std::vector<const char*> argv = {"zeph"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return parse_options(static_cast<int>(argv.size()), argv.data());
}

TEST(OptionsTest, TheFirstOfHelpVersionAndAnUnknownArgumentDecides) {
  const struct {
    const char* name;
    std::vector<const char*> arguments;
    // A std::string, so that comparing it with the refused pointer compares the text and not two
    // addresses.
    std::string refused;
    option_action action;
    // Looked at, like strict, only in rows whose action is run.
    bool utf_8;
    bool strict;
  } cases[] = {
      {"no argument", {}, "", option_action::run, false, false},
      {"--utf-8", {"--utf-8"}, "", option_action::run, true, false},
      {"--strict", {"--strict"}, "", option_action::run, false, true},
      {"both, twice",
       {"--strict", "--utf-8", "--strict"},
       "",
       option_action::run,
       true,
       true},
      {"--help", {"--help"}, "", option_action::help, false, false},
      {"--version", {"--version"}, "", option_action::version, false, false},
      {"--help before an unknown one",
       {"--help", "--bogus"},
       "",
       option_action::help,
       false,
       false},
      {"an unknown one before --version",
       {"--bogus", "--version"},
       "--bogus",
       option_action::refuse,
       false,
       false},
      {"a short option", {"-h"}, "-h", option_action::refuse, false, false},
      {"an operand",
       {"answers.txt"},
       "answers.txt",
       option_action::refuse,
       false,
       false},
      {"an abbreviation",
       {"--he"},
       "--he",
       option_action::refuse,
       false,
       false},
      {"an option in another case",
       {"--UTF-8"},
       "--UTF-8",
       option_action::refuse,
       false,
       false},
      {"an empty argument", {""}, "", option_action::refuse, false, false},
      {"/? on Windows only",
       {"/?"},
       on_windows ? "" : "/?",
       on_windows ? option_action::help : option_action::refuse,
       false,
       false},
      {"-? on Windows only",
       {"-?"},
       on_windows ? "" : "-?",
       on_windows ? option_action::help : option_action::refuse,
       false,
       false},
      {"/? after an unknown one",
       {"/x", "/?"},
       "/x",
       option_action::refuse,
       false,
       false},
  };
  for (const auto& c : cases) {
    program_options options = parse(c.arguments);
    EXPECT_EQ(options.action, c.action) << c.name;
    if (c.action == option_action::refuse) {
      // Asserted before the comparison below, which would build on a null pointer otherwise.
      ASSERT_NE(options.refused, nullptr) << c.name;
      EXPECT_EQ(options.refused, c.refused) << c.name;
      // Every refused row here, the empty argument and the plain file name included, is an unknown
      // option; the other reasons have tests further down.
      EXPECT_EQ(options.refusal, option_refusal::unknown_option) << c.name;
    }
    if (c.action == option_action::run) {
      // Only whether the encoding is UTF-8 is compared, so the default, detect, counts as false.
      EXPECT_EQ(options.encoding == answer_encoding::utf8, c.utf_8) << c.name;
      EXPECT_EQ(options.strict, c.strict) << c.name;
    }
  }
}

// The first row shows the default, detect. The last two show that --utf-8 and --encoding write the
// same field, so that whichever comes later wins in either order.
TEST(OptionsTest, EncodingNamesOneOfSixInAnyCaseTheLastOneWinning) {
  const struct {
    std::vector<const char*> arguments;
    answer_encoding encoding;
  } cases[] = {
      {{}, answer_encoding::detect},
      {{"--encoding=cp437"}, answer_encoding::cp437},
      {{"--encoding=utf-8"}, answer_encoding::utf8},
      {{"--encoding=UTF-8"}, answer_encoding::utf8},
      {{"--encoding=utf-16le"}, answer_encoding::utf16le},
      {{"--encoding=UTF-16BE"}, answer_encoding::utf16be},
      {{"--encoding=Cp850"}, answer_encoding::cp850},
      {{"--encoding=CP1252"}, answer_encoding::cp1252},
      {{"--encoding", "cp850"}, answer_encoding::cp850},
      {{"--utf-8", "--encoding=cp437"}, answer_encoding::cp437},
      {{"--encoding=cp1252", "--utf-8"}, answer_encoding::utf8},
  };
  for (const auto& c : cases) {
    // The joined arguments serve as the row's label in a failure message.
    std::string name;
    for (const char* argument : c.arguments)
      name += std::string(argument) + " ";
    program_options options = parse(c.arguments);
    EXPECT_EQ(options.action, option_action::run) << name;
    EXPECT_EQ(options.encoding, c.encoding) << name;
  }
}

// The near misses show that a name must match to its end: cp43 is too short and utf-8x too long,
// and neither passes for the name it resembles. With --encoding=bogus before --help the refusal
// wins, as parsing stops there.
TEST(OptionsTest, AnEncodingNotOfferedIsAUsageErrorOfStatus2) {
  const std::string try_help = "Try 'zeph --help' for more information.\n";
  // Starts with the closing quote, so each row can put its refused name directly before it; the
  // empty name leaves two quotes side by side.
  const std::string offered =
      "': cp437, utf-8, utf-16le, utf-16be, cp850 or cp1252\n";
  const struct {
    std::vector<const char*> arguments;
    std::string error;
  } cases[] = {
      {{"--encoding=latin1"}, "zeph: unknown encoding 'latin1" + offered},
      {{"--encoding="}, "zeph: unknown encoding '" + offered},
      {{"--encoding=utf8"}, "zeph: unknown encoding 'utf8" + offered},
      {{"--encoding=utf-8x"}, "zeph: unknown encoding 'utf-8x" + offered},
      {{"--encoding=cp43"}, "zeph: unknown encoding 'cp43" + offered},
      {{"--encoding", "437"}, "zeph: unknown encoding '437" + offered},
      {{"--encoding"}, "zeph: option '--encoding' requires an argument\n"},
      {{"--encoding=bogus", "--help"},
       "zeph: unknown encoding 'bogus" + offered},
      {{"--encodings=utf-8"},
       "zeph: unrecognized option '--encodings=utf-8'\n"},
  };
  for (const auto& c : cases) {
    std::string name;
    for (const char* argument : c.arguments)
      name += std::string(argument) + " ";
    program_options options = parse(c.arguments);
    EXPECT_EQ(options.action, option_action::refuse) << name;
    // The status is checked inside the call, where answer_options returns it; what it wrote is
    // read from the session's result afterwards.
    session_result run = run_call(
        fake_console{}, [&] { EXPECT_EQ(answer_options(options), 2) << name; });
    EXPECT_EQ(run.error, c.error + try_help) << name;
    // A refusal must leave standard output empty, so that a script reading it gets no stray text.
    EXPECT_EQ(run.output, "") << name;
  }
}

TEST(OptionsTest, AnOutputThatCannotBeWrittenIsToldWithStatusOne) {
  // One console serves both options: each text is written to an output that fails, and the reason
  // has to appear on standard error, which still works.
  fake_console full;
  full.output_fails = true;
  for (const char* option : {"--help", "--version"}) {
    session_result run = run_call(
        full, [&] { EXPECT_EQ(answer_options(parse({option})), 1) << option; });
    EXPECT_EQ(run.error, "zeph: write error: No space left on device\n")
        << option;
  }
}

TEST(OptionsTest, TheHelpEndsWithWhereTheManualIs) {
  session_result run = run_call(
      fake_console{}, [] { EXPECT_EQ(answer_options(parse({"--help"})), 0); });
  // The leading newline makes sure that the sentence starts a line of its own, after the newline
  // that ends the usage.
  const std::string ending = on_windows
                                 ? "\nFull documentation: MANUAL.txt, beside "
                                   "zeph.exe\n"
                                 : "\nFull documentation: man zeph\n";
  // Without this check a shorter output would make the unsigned subtraction below wrap round, and
  // substr would throw.
  ASSERT_GE(run.output.size(), ending.size());
  EXPECT_EQ(run.output.substr(run.output.size() - ending.size()), ending);
  // The place of the manual is written separately from the usage, so this makes sure that the
  // usage came out too.
  EXPECT_NE(run.output.find("--encoding=NAME"), std::string::npos);
}

}  // namespace

namespace {

// A file option takes what follows it without looking for options, so --help after --check is
// counted as a second file. When --help comes first it decides, and --check is never reached,
// which leaves file_count at 0.
TEST(OptionsTest, CheckTakesEveryArgumentAfterItAndAnswersExactlyOne) {
  const struct {
    const char* name;
    std::vector<const char*> arguments;
    option_action action;
    int file_count;  // of the files, or of the refusal
  } cases[] = {
      {"--check with files",
       {"--check", "A.CFG", "--help"},
       option_action::check,
       2},
      {"--check after --strict",
       {"--strict", "--check", "A.CFG"},
       option_action::check,
       1},
      {"--check alone", {"--check"}, option_action::refuse, 0},
      {"--answers with a file",
       {"--answers", "A.CFG"},
       option_action::answers,
       1},
      {"--answers alone", {"--answers"}, option_action::refuse, 0},
      {"--answers with two files",
       {"--answers", "A.CFG", "B.CFG"},
       option_action::refuse,
       2},
      {"--help first", {"--help", "--check"}, option_action::help, 0},
  };
  for (const auto& c : cases) {
    // Built here and not through parse, because options.files points into this vector and is
    // followed below.
    std::vector<const char*> argv = {"zeph"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    program_options options =
        parse_options(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(options.action, c.action) << c.name;
    EXPECT_EQ(options.file_count, c.file_count) << c.name;
    if (c.action == option_action::check ||
        c.action == option_action::answers) {
      EXPECT_STREQ(options.files[0], "A.CFG") << c.name;
    }
    if (c.action == option_action::refuse) {
      // The count tells the two refusals apart: 0 means that no file followed, and 2 that
      // --answers was given one too many. parse_options sets file_count before it refuses, so the
      // count is there to compare.
      EXPECT_EQ(options.refusal, c.file_count == 0
                                     ? option_refusal::missing_file
                                     : option_refusal::extra_file)
          << c.name;
    }
  }
}

}  // namespace
