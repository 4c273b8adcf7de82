// End-to-end tests: the built program run as a child process, for what only
// a real process shows: its standard descriptors, signals, a terminal, the
// real pause, and the files on disk. The dialogs themselves are tested in
// process, against fakes.
//
// They run the program that the build made and its test build, which marks
// each pause with "{pause}" in its output instead of waiting; ZEPH_BINARY and
// ZEPH_NOPAUSE_BINARY name other builds of the two. ZEPH_RUNNER, when set, is
// put before them (for instance "wine"); the tests that need a POSIX program
// are skipped then.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/screens.h"
#include "testing/sessions.h"

namespace {

namespace fs = std::filesystem;

const std::string banner = "\n\n\n" + expected_title + "\r\n";
// The banner on a terminal: the screen cleared, the title coloured, and its
// « and » in UTF-8.
const std::string terminal_banner =
    "\x1b[2J\x1b[H\n\n\n\x1b[96m"
    "                    \u00ab\u00ab\u00ab VOXA Configuration Maker v1.80 "
    "\u00bb\u00bb\u00bb\r\n\x1b[39m\r\n";
const std::string menu = expected_menu;
const std::string pause = expected_pause;
const std::string cannot_open =
    "\n\t\aError: Can't open file for writing!\n" + pause;

// One conference block: its answers and the lines that they write.
const std::string block_answers = "1\n12\nn\n\n\n";
const std::string block_lines =
    "\r\nCONF        = 1\r\nHUBNUM      = 12\r\nPRIVATE     = N\r\n"
    "NEXTMSG     = 1\r\n";

std::string repeated(const std::string& text, int count) {
  std::string result;
  result.reserve(text.size() * static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) result += text;
  return result;
}

std::vector<std::string> runner_words() {
  std::vector<std::string> words;
  if (const char* runner = std::getenv("ZEPH_RUNNER")) {
    std::istringstream stream(runner);
    for (std::string word; stream >> word;) words.push_back(word);
  }
  return words;
}

bool under_runner() { return !runner_words().empty(); }

// Returns the command that runs the program named by variable, or else
// built_binary.
std::vector<std::string> command_for(const char* variable,
                                     const char* built_binary) {
  std::vector<std::string> command = runner_words();
  const char* binary = std::getenv(variable);
  // The program runs in a directory of its own, so its path must not be
  // relative.
  command.push_back(fs::absolute(binary ? binary : built_binary).string());
  return command;
}

std::vector<std::string> zeph() {
  return command_for("ZEPH_BINARY", ZEPH_BUILT_BINARY);
}

std::vector<std::string> zeph_nopause() {
  return command_for("ZEPH_NOPAUSE_BINARY", ZEPH_BUILT_NOPAUSE_BINARY);
}

child_options on_terminal() {
  child_options options;
  options.terminal = true;
  return options;
}

class ZephTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zeph_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
  }

  void TearDown() override {
    std::error_code ignored;
    fs::permissions(directory_, fs::perms::owner_all, ignored);
    fs::remove_all(directory_, ignored);
  }

  // Starts the test build in the test's directory.
  child_process start(const child_options& options = {}) {
    return start_child(zeph_nopause(), directory_, options);
  }

  // Runs the test build with typed piped in.
  child_result run(const std::string& typed) {
    return run_child(zeph_nopause(), typed, directory_);
  }

  std::string path(const std::string& name) const {
    return directory_ + "/" + name;
  }

  std::string read_file(const std::string& name) const {
    std::ifstream stream(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), {});
  }

  void write_file(const std::string& name, const std::string& content) const {
    std::ofstream(path(name), std::ios::binary) << content;
  }

  bool exists(const std::string& name) const { return fs::exists(path(name)); }

  std::string directory_;
};

TEST_F(ZephTest, ExitShowsTheBannerAndTheMenuOnly) {
  child_result result = run("5\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, banner + menu);
}

TEST_F(ZephTest, EndOfInputAtTheMenuEndsWithStatusZero) {
  const struct {
    const char* name;
    std::string typed;
  } cases[] = {
      {"no input at all", ""},
      {"after an invalid choice", "4\n"},
      {"at a Ctrl-Z byte", "\x1a"},
  };
  for (const auto& c : cases) {
    child_result result = run(c.typed);
    EXPECT_EQ(result.status, 0) << c.name;
    EXPECT_EQ(result.error, "") << c.name;
  }
}

TEST_F(ZephTest, ThePauseLastsOneSecond) {
  double start = seconds_now();
  child_result result = run_child(zeph(), "4\n5\n", directory_);
  double elapsed = seconds_now() - start;
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, banner + menu + "\n\t\aInvalid Choice!\n" + menu);
  EXPECT_GE(elapsed, 0.99);
}

TEST_F(ZephTest, AnInterruptDuringThePauseEndsTheProgram) {
  if (under_runner()) GTEST_SKIP() << "needs POSIX signals";
  child_process child = start_child(zeph(), directory_);
  send_input(child, "4\n");
  ASSERT_TRUE(wait_for_output(child, "Invalid Choice!\n", 10));
  send_signal(child, SIGTERM);
  EXPECT_TRUE(wait_for_end(child, 0.9));
  EXPECT_EQ(finish_child(child, 10).signal, SIGTERM);
}

TEST_F(ZephTest, TheTypicalCreateSessionWritesTheExampleFile) {
  child_result result = run(create_session{}.typed());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(read_file("EXAMPLE.CFG"), example_file);
  EXPECT_EQ(result.output, banner + menu + example_questions + menu);
}

TEST_F(ZephTest, EachPromptIsVisibleBeforeTheAnswerIsAwaited) {
  child_process child = start();
  const char* const exchange[][2] = {
      {"Enter Choice: ", "1\n"},
      {"Name of Configuration File: ", "I.CFG\n"},
      {"Wildcat! Version # {2 or 3}: ", "2\n"},
      {"Work Directory: ", "W\n"},
      {"QWK Directory: ", "Q\n"},
  };
  for (const auto& step : exchange) {
    ASSERT_TRUE(wait_for_output(child, step[0], 30)) << step[0];
    send_input(child, step[1]);
  }
  ASSERT_TRUE(wait_for_output(child, "REP Directory: ", 30));
  if (under_runner()) {
    close_input(child);
    finish_child(child, 30);
    return;
  }
  // An interrupt while the program waits keeps every line answered so far.
  send_signal(child, SIGINT);
  child_result result = finish_child(child, 10);
  EXPECT_EQ(result.signal, SIGINT);
  EXPECT_EQ(read_file("I.CFG"),
            "SYSTEM      = WILDCAT2\r\n"
            "WORK        = W\r\n"
            "QWKDIR      = Q\r\n");
}

TEST_F(ZephTest, OnATerminalTheScreenIsClearedAndTheTitleColoured) {
  if (under_runner()) GTEST_SKIP() << "needs a POSIX terminal";
  child_process child = start_child(zeph(), directory_, on_terminal());
  ASSERT_TRUE(wait_for_output(child, "Enter Choice: ", 10));
  send_input(child, "5\n");
  child_result result = finish_child(child, 10);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, terminal_banner + menu);
}

TEST_F(ZephTest, AFileThatCannotBeOpenedIsToldAndTheMenuFollows) {
  fs::create_directory(path("dir"));
  for (const char* choice : {"1", "2"}) {
    for (const char* name : {"missing/X.CFG", "", "dir"}) {
      child_result result = run(std::string(choice) + "\n" + name + "\n5\n");
      EXPECT_EQ(result.status, 0) << choice << " " << name;
      EXPECT_EQ(
          result.output,
          banner + menu + "\nName of Configuration File: " + cannot_open + menu)
          << choice << " " << name;
    }
  }
  EXPECT_FALSE(exists("missing"));
}

TEST_F(ZephTest, AFailedWriteIsTold) {
  if (under_runner() || !fs::exists("/dev/full")) {
    GTEST_SKIP() << "needs /dev/full";
  }
  child_result result = run("2\n/dev/full\ny\n1\n2\ny\n\n\n\n5\n");
  EXPECT_EQ(result.status, 0);
  const std::string tail =
      "\nLocal Conference Number (Enter exits): "
      "\n\t\aError: Can't write file!\n" +
      pause + menu;
  EXPECT_EQ(result.output.substr(result.output.size() - tail.size()), tail);
}

TEST_F(ZephTest, AClosedStandardOutputLosesNoLineOfTheFile) {
  // As in "zeph < answers | head": the reader of the output has gone.
  // Enough blocks that the output is written while the file is still open.
  create_session session;
  session.conferences = repeated(block_answers, 2000) + "\n";
  const std::string expected = example_file + repeated(block_lines, 1999);
  child_process child = start();
  close(child.output);
  child.output = -1;
  send_input(child, session.typed());
  close_input(child);
  child_result result = finish_child(child, 30);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.status, 0);
  std::string file = read_file("EXAMPLE.CFG");
  EXPECT_EQ(file.size(), expected.size());
  EXPECT_TRUE(file == expected);
}

TEST_F(ZephTest, AFailedDeleteIsToldAfterTheConfirmation) {
  const std::string question = "\nName of Configuration file to DELETE: ";
  const std::string sure = "\nAre you sure you want to DELETE this file? ";
  const std::string not_found =
      "\a\n\tError: No such file or directory!\n" + pause;
  const std::string denied = "\a\n\tError: Permission denied!\n" + pause;
  fs::create_directory(path("dir"));
  const struct {
    const char* name;
    std::string message;
  } cases[] = {
      {"MISSING.CFG", not_found},
      {"", not_found},
      {"nodir/X.CFG", not_found},
      {"dir", denied},
  };
  for (const auto& c : cases) {
    child_result result = run(std::string("3\n") + c.name + "\ny\n5\n");
    EXPECT_EQ(result.status, 0) << c.name;
    EXPECT_EQ(result.output, banner + menu + question + sure + c.message + menu)
        << c.name;
  }
  EXPECT_TRUE(fs::is_directory(path("dir")));
}

}  // namespace
