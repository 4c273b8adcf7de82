// The fixture of the end-to-end tests: the built program run as a child
// process in a directory of its own, and what the tests of every theme
// compare its output and its files with. They test what only a real process
// shows: its standard descriptors as a shell or a terminal leaves them,
// signals, the terminal's line discipline and UTF-8, the real pause, and the
// configuration file on disk while the program runs; the dialogs themselves
// are tested in process, against fakes. One file a theme, beside what it
// tests: app/program_end_to_end_test.cc and so on.
//
// They run the program that the build made and its test build, which marks
// each pause with "{pause}" in its output instead of waiting; ZEPH_BINARY and
// ZEPH_NOPAUSE_BINARY name other builds of the two. ZEPH_RUNNER, when set, is
// put before them: "wine", or "qemu-aarch64 -L /usr/aarch64-linux-gnu" for an
// ARM build. The tests that need a POSIX program are skipped under Wine, and
// those of the Windows console run only there; qemu-user passes signals,
// terminals and devices through, so under it every POSIX test runs.
#ifndef ZEPH_TESTING_END_TO_END_H_
#define ZEPH_TESTING_END_TO_END_H_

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
#include <system_error>
#include <vector>

#include "testing/child_process.h"
#include "testing/screens.h"

namespace end_to_end {

namespace fs = std::filesystem;
using namespace std::string_literals;

inline const std::string banner = "\n\n\n" + expected_title + "\r\n";
// The banner on a terminal: the screen cleared, the title coloured, and its
// « and » in UTF-8.
inline const std::string terminal_banner =
    "\x1b[2J\x1b[H\n\n\n\x1b[96m"
    "                    \u00ab\u00ab\u00ab VOXA Configuration Maker v1.80 "
    "\u00bb\u00bb\u00bb\r\n\x1b[39m\r\n";
// The banner on a terminal that takes no control sequences (TERM=dumb).
inline const std::string plain_banner =
    "\n\n\n                    \u00ab\u00ab\u00ab VOXA Configuration Maker "
    "v1.80 \u00bb\u00bb\u00bb\r\n\r\n";
inline const std::string menu = expected_menu;
inline const std::string pause = expected_pause;
inline const std::string cannot_open =
    "\n\t\aError: Can't open file for writing!\n" + pause;
inline const std::string ended_early = expected_ended_early;

// The questions of a create session up to the QWK directory.
inline const std::string first_questions =
    "\nName of Configuration File: "
    "\nWildcat! Version # {2 or 3}: "
    "\nWork Directory: "
    "\nQWK Directory: ";

// One conference block: its answers, the lines that they write and the
// questions that they answer.
inline const std::string block_answers = "1\n12\nn\n\n\n";
inline const std::string block_lines =
    "\r\nCONF        = 1\r\nHUBNUM      = 12\r\nPRIVATE     = N\r\n"
    "NEXTMSG     = 1\r\n";
inline const std::string block_questions =
    "\nLocal Conference Number (Enter exits): "
    "\nHub Conference Number: "
    "\nAllow private messages? {Y/N}: "
    "\nConference TAG Letter: "
    "\nNextMsg Number (Default 1): ";

inline std::string repeated(const std::string& text, int count) {
  std::string result;
  result.reserve(text.size() * static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) result += text;
  return result;
}

// Checks that file holds what conference blocks of block_answers write when
// the input is cut short after any answer: a start of their lines, ending
// with a whole line.
inline testing::AssertionResult holds_whole_lines_of_blocks(
    const std::string& file) {
  if (file.empty()) return testing::AssertionFailure() << "the file is empty";
  for (std::size_t i = 0; i < file.size(); ++i) {
    if (file[i] != block_lines[i % block_lines.size()]) {
      return testing::AssertionFailure()
             << "byte " << i << " of " << file.size()
             << " is not that of a conference block";
    }
  }
  if (file.compare(file.size() - 2, 2, "\r\n") != 0) {
    return testing::AssertionFailure()
           << "the last line is cut, after " << file.size() << " bytes";
  }
  return testing::AssertionSuccess();
}

inline std::vector<std::string> runner_words() {
  std::vector<std::string> words;
  if (const char* runner = std::getenv("ZEPH_RUNNER")) {
    std::istringstream stream(runner);
    for (std::string word; stream >> word;) words.push_back(word);
  }
  return words;
}

// Returns true when the runner is Wine, and so the program runs as a Windows
// program: with a Windows console on the terminal, and none of the POSIX
// signals, terminals and devices. Under qemu it is the POSIX program.
inline bool as_windows_program() {
  std::vector<std::string> words = runner_words();
  return !words.empty() &&
         fs::path(words[0]).filename().string().rfind("wine", 0) == 0;
}

// A signal, by its name and its number.
struct signal_row {
  const char* name;
  int signal_number;
};

// Returns the signals that end the program as an interrupt, each a row:
// every one whose default ends a program and that comes from outside. The
// real-time ones only where the program runs directly: qemu keeps some for
// itself.
inline std::vector<signal_row> interrupt_signals() {
  std::vector<signal_row> rows = {
      {"SIGINT", SIGINT},       {"SIGTERM", SIGTERM},     {"SIGHUP", SIGHUP},
      {"SIGQUIT", SIGQUIT},     {"SIGUSR1", SIGUSR1},     {"SIGUSR2", SIGUSR2},
      {"SIGALRM", SIGALRM},     {"SIGVTALRM", SIGVTALRM}, {"SIGPROF", SIGPROF},
      {"SIGXCPU", SIGXCPU},     {"SIGPOLL", SIGPOLL},     {"SIGPWR", SIGPWR},
      {"SIGSTKFLT", SIGSTKFLT},
  };
  if (runner_words().empty()) {
    rows.push_back({"SIGRTMIN", SIGRTMIN});
    rows.push_back({"SIGRTMAX", SIGRTMAX});
  }
  return rows;
}

// Returns the line end of the answers that --answers writes to a file or a
// pipe: Windows' CR LF, which its editors read and keep, or LF.
inline std::string answers_line_end() {
  return as_windows_program() ? "\r\n" : "\n";
}

// Returns the command that runs the program named by variable, or else
// built_binary.
inline std::vector<std::string> command_for(const char* variable,
                                            const char* built_binary) {
  std::vector<std::string> command = runner_words();
  const char* binary = std::getenv(variable);
  // The program runs in a directory of its own, so its path must not be
  // relative.
  command.push_back(fs::absolute(binary ? binary : built_binary).string());
  return command;
}

inline std::vector<std::string> zeph() {
  return command_for("ZEPH_BINARY", ZEPH_BUILT_BINARY);
}

inline std::vector<std::string> zeph_nopause() {
  return command_for("ZEPH_NOPAUSE_BINARY", ZEPH_BUILT_NOPAUSE_BINARY);
}

inline child_options on_terminal() {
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

}  // namespace end_to_end

#endif  // ZEPH_TESTING_END_TO_END_H_
