// End-to-end tests of the program as a whole: its options, the menu and
// the exit statuses that it ends with, the real one-second pause, and the
// typical session's file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/end_to_end.h"
#include "testing/expect_bytes.h"
#include "testing/sessions.h"

namespace end_to_end {
namespace {

// The exit choice is the whole input, and the output is compared byte for byte, so a word printed
// after the choice would fail the test.
TEST_F(ZephTest, ExitShowsTheBannerAndTheMenuOnly) {
  child_result result = run("5\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_BYTES_EQ(result.output, banner + menu);
}

TEST_F(ZephTest, AHelpOrVersionThatCannotBeWrittenEndsWithStatusOne) {
  // The device refuses writes as a full disk does, but not every system has it. Where it is absent
  // the test is skipped, not failed.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "needs /dev/full";
  for (const char* option : {"--help", "--version"}) {
    // As "zeph --help > /dev/full": the shell opens the full device.
    std::string line = "exec";
    // The quotes keep a path with spaces together as one word of the shell's; they hold for words
    // without a single quote of their own. The exec in front replaces the shell with the program,
    // so the status and the error text below are the program's.
    for (const std::string& word : zeph_nopause()) line += " '" + word + "'";
    line += std::string(" ") + option + " > /dev/full";
    child_result result = run_child({"/bin/sh", "-c", line}, "", directory_);
    EXPECT_EQ(result.status, 1) << option;
    // Compares the program's own part of the message and leaves the system's wording of the cause
    // open.
    EXPECT_BYTES_CONTAIN(result.error, "zeph: write error: ") << option;
  }
}

// Runs the real program for a sample of what options_test.cc covers by calls, to show that the
// status and both streams reach the caller.
TEST_F(ZephTest, TheOptionsEveryToolAnswers) {
  const std::string try_help = "Try 'zeph --help' for more information.\n";
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string output_start;  // what standard output starts with
    std::string error;
  } cases[] = {
      {"--help", {"--help"}, 0, "Usage: zeph [OPTION]...\n", ""},
      {"--version", {"--version"}, 0, "zeph 1.80.0\n", ""},
      {"--help after the other options",
       {"--strict", "--utf-8", "--help"},
       0,
       "Usage: zeph [OPTION]...\n",
       ""},
      {"a mistyped option",
       {"--hepl"},
       2,
       "",
       "zeph: unrecognized option '--hepl'\n" + try_help},
      {"an answer file named as an argument",
       {"answers.txt"},
       2,
       "",
       "zeph: extra operand 'answers.txt'\n" + try_help},
      {"an option after a file of --check",
       {"--check", "A.CFG", "--strict"},
       2,
       "",
       "zeph: option '--strict' does not go with '--check'\n" + try_help},
      {"an unknown option before --help",
       {"-x", "--help"},
       2,
       "",
       "zeph: unrecognized option '-x'\n" + try_help},
  };
  for (const auto& c : cases) {
    std::vector<std::string> command = zeph_nopause();
    command.insert(command.end(), c.arguments.begin(), c.arguments.end());
    // The menu's answer is there to show that none of them runs the dialog.
    child_result result = run_child(command, "5\n", directory_);
    EXPECT_EQ(result.status, c.status) << c.name;
    // A comparison of beginnings, so the help and the version text can grow after their first line
    // without a change here.
    EXPECT_EQ(result.output.substr(0, c.output_start.size()), c.output_start)
        << c.name;
    EXPECT_EQ(result.output.find("Enter Choice"), std::string::npos) << c.name;
    // The check above looks at the beginning alone; a refusal must leave standard output empty as
    // a whole, so that a pipe reading it gets nothing.
    if (c.status != 0) {
      EXPECT_EQ(result.output, "") << c.name;
    }
    EXPECT_EQ(result.error, c.error) << c.name;
  }
  std::vector<std::string> command = zeph_nopause();
  command.push_back("--help");
  child_result help = run_child(command, "", directory_);
  for (const char* word :
       {"--utf-8", "--strict", "--version", "Full documentation: "}) {
    EXPECT_NE(help.output.find(word), std::string::npos) << word;
  }
}

TEST_F(ZephTest, TheHelpIsAskedForAsThePlatformAsksAndSaysWhereTheManualIs) {
  // Found out by a call at run time, where options_test.cc uses a constant fixed by its own build.
  // It chooses both the ending of the help and the extra words that ask for it.
  const bool windows = as_windows_program();
  const std::string manual =
      windows ? "\nFull documentation: MANUAL.txt, beside zeph.exe\n"
              : "\nFull documentation: the manual zeph(1)\n";
  std::vector<std::string> asking = {"--help", "-h"};
  if (windows) asking.insert(asking.end(), {"/?", "-?", "/h", "/help"});
  for (const std::string& argument : asking) {
    std::vector<std::string> command = zeph_nopause();
    command.push_back(argument);
    child_result result = run_child(command, "5\n", directory_);
    EXPECT_EQ(result.status, 0) << argument;
    // Searching backwards from position 0 can match at the very start and nowhere else, so this
    // tests how the output begins.
    EXPECT_EQ(result.output.rfind("Usage: zeph [OPTION]...\n", 0), 0u)
        << argument;
    // Without this much output the subtraction below would wrap round, so the test stops here.
    ASSERT_GE(result.output.size(), manual.size()) << argument;
    EXPECT_EQ(result.output.substr(result.output.size() - manual.size()),
              manual)
        << argument;
    EXPECT_EQ(result.error, "") << argument;
  }
  if (!windows) {
    // A POSIX shell's user means a file by /?.
    std::vector<std::string> command = zeph_nopause();
    command.push_back("/?");
    child_result result = run_child(command, "5\n", directory_);
    EXPECT_EQ(result.status, 2);
    EXPECT_BYTES_EQ(result.error,
                    "zeph: extra operand '/?'\n"
                    "Try 'zeph --help' for more information.\n");
  }
}

// Running out of input is a normal way to leave and gives 0, unless an earlier answer was refused:
// the invalid choice 4 is reported with its line number on standard error and turns the status
// into 1.
TEST_F(ZephTest, EndOfInputAtTheMenuEndsWithStatusZero) {
  const struct {
    const char* name;
    std::string typed;
    int status;
    std::string error;
  } cases[] = {
      {"no input at all", "", 0, ""},
      {"at a Ctrl-Z byte", "\x1a", 0, ""},
      // An answer file that went wrong says so, whenever it ends.
      {"after an invalid choice", "4\n", 1, "zeph: line 1: Invalid Choice!\n"},
  };
  for (const auto& c : cases) {
    child_result result = run(c.typed);
    EXPECT_EQ(result.status, c.status) << c.name;
    EXPECT_BYTES_EQ(result.error, c.error) << c.name;
  }
}

TEST_F(ZephTest, ThePauseLastsOneSecond) {
  double start = seconds_now();
  // Uses zeph() and not zeph_nopause(), since the pause after the invalid choice is what is
  // measured. The 5 then leaves from the second menu, yet the status stays 1 because of the 4
  // before it.
  child_result result = run_child(zeph(), "4\n5\n", directory_);
  double elapsed = seconds_now() - start;
  EXPECT_EQ(result.status, 1);
  EXPECT_BYTES_EQ(result.output,
                  banner + menu + "\n\t\aInvalid Choice!\n" + menu);
  // Slightly under a second, to allow for the clock's rounding. There is no upper limit, because
  // starting the program and a busy machine add time of their own.
  EXPECT_GE(elapsed, 0.99);
}

// Uses the session's default answers. The menu at the end of the expected output shows that the
// dialog comes back to it once the questions are done, and status 0 that no answer was refused on
// the way.
TEST_F(ZephTest, TheTypicalCreateSessionWritesTheExampleFile) {
  child_result result = run(create_session{}.typed());
  EXPECT_EQ(result.status, 0);
  EXPECT_BYTES_EQ(read_file("EXAMPLE.CFG"), example_file);
  EXPECT_BYTES_EQ(result.output, banner + menu + example_questions + menu);
}

}  // namespace
}  // namespace end_to_end
