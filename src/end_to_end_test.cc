// End-to-end tests: the built program run as a child process, for what only
// a real process shows: its standard descriptors as a shell or a terminal
// leaves them, signals, the terminal's line discipline and UTF-8, the real
// pause, and the configuration file on disk while the program runs. The
// dialogs themselves are tested in process, against fakes.
//
// The fixture and the programs that they run: testing/end_to_end.h.
#include "testing/end_to_end.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/expect_bytes.h"
#include "testing/screens.h"
#include "testing/sessions.h"

namespace end_to_end {
namespace {

TEST_F(ZephTest, ExitShowsTheBannerAndTheMenuOnly) {
  child_result result = run("5\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_BYTES_EQ(result.output, banner + menu);
}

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
       "zeph: unrecognized option 'answers.txt'\n" + try_help},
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
    EXPECT_EQ(result.output.substr(0, c.output_start.size()), c.output_start)
        << c.name;
    EXPECT_EQ(result.output.find("Enter Choice"), std::string::npos) << c.name;
    if (c.status != 0) {
      EXPECT_EQ(result.output, "") << c.name;
    }
    EXPECT_EQ(result.error, c.error) << c.name;
  }
  std::vector<std::string> command = zeph_nopause();
  command.push_back("--help");
  child_result help = run_child(command, "", directory_);
  for (const char* word : {"--utf-8", "--strict", "--version", "man zeph"}) {
    EXPECT_NE(help.output.find(word), std::string::npos) << word;
  }
}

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
  child_result result = run_child(zeph(), "4\n5\n", directory_);
  double elapsed = seconds_now() - start;
  EXPECT_EQ(result.status, 1);
  EXPECT_BYTES_EQ(result.output,
                  banner + menu + "\n\t\aInvalid Choice!\n" + menu);
  EXPECT_GE(elapsed, 0.99);
}

TEST_F(ZephTest, AnInterruptDuringThePauseEndsTheProgram) {
  if (as_windows_program()) GTEST_SKIP() << "needs POSIX signals";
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
  EXPECT_BYTES_EQ(read_file("EXAMPLE.CFG"), example_file);
  EXPECT_BYTES_EQ(result.output, banner + menu + example_questions + menu);
}

TEST_F(ZephTest, APipedAnswerIsTakenByteForByte) {
  // An answer file is code page 437 text already: nothing is decoded, and
  // no byte but a control byte is refused.
  const std::string bytes = "Z\x81rich \xc3\xbc \xae\xaf \xfe\xff";
  create_session session;
  session.local = bytes + "\n";
  child_result result = run(session.typed());
  EXPECT_EQ(result.status, 0);
  std::string expected = example_file;
  expected.replace(expected.find("Local Operator"), 14, bytes);
  EXPECT_BYTES_EQ(read_file("EXAMPLE.CFG"), expected);
}

// Returns the UTF-16LE bytes of UTF-8 text of characters below U+10000.
std::string utf16le(const std::string& utf8) {
  std::string bytes;
  for (std::size_t i = 0; i < utf8.size();) {
    auto lead = static_cast<unsigned char>(utf8[i]);
    std::size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : 3;
    unsigned code = length == 1   ? lead
                    : length == 2 ? lead & 0x1fu
                                  : lead & 0x0fu;
    for (std::size_t k = 1; k < length; ++k) {
      code = code << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3fu);
    }
    i += length;
    bytes += static_cast<char>(code & 0xff);
    bytes += static_cast<char>(code >> 8);
  }
  return bytes;
}

TEST_F(ZephTest, AnAnswerFileInUnicodeMakesTheFileTypingMakes) {
  // Answers beyond ASCII, the file's name among them, with Windows' line
  // ends, as Notepad and PowerShell write them.
  create_session session;
  session.name = "Gr\u00fc\u00dfe.CFG\r\n";
  session.local = "Z\u00fcrich S\u00fcd\r\n";
  const std::string answers = session.typed();
  std::string expected = example_file;
  expected.replace(expected.find("Local Operator"), 14,
                   "Z\x81rich S\x81"
                   "d");
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> options;
  } cases[] = {
      {"UTF-8 with a mark", "\xef\xbb\xbf" + answers, {}},
      {"UTF-8 with --utf-8", answers, {"--utf-8"}},
      {"UTF-16LE with a mark", "\xff\xfe" + utf16le(answers), {}},
  };
  std::string typed_file = expected;
  if (!as_windows_program()) {
    // The same answers typed at a terminal, for the file they make there.
    create_session typing = session;
    typing.name = "Gr\u00fc\u00dfe.CFG\n";
    typing.local = "Z\u00fcrich S\u00fcd\n";
    child_process child = start(on_terminal());
    type_at_terminal(child, typing.typed());
    EXPECT_EQ(finish_child(child, 10).status, 0);
    typed_file = read_file("Gr\u00fc\u00dfe.CFG");
    EXPECT_BYTES_EQ(typed_file, expected);
    fs::remove(path("Gr\u00fc\u00dfe.CFG"));
  }
  for (const auto& c : cases) {
    std::vector<std::string> command = zeph_nopause();
    command.insert(command.end(), c.options.begin(), c.options.end());
    child_result result = run_child(command, c.bytes, directory_);
    EXPECT_EQ(result.status, 0) << c.name;
    EXPECT_EQ(result.error, "") << c.name;
    // The name as the operator saw it, not its code page 437.
    EXPECT_BYTES_EQ(read_file("Gr\u00fc\u00dfe.CFG"), typed_file) << c.name;
    fs::remove(path("Gr\u00fc\u00dfe.CFG"));
  }
}

TEST_F(ZephTest, ACodePage437AnswerFileStillGoesInByteForByte) {
  // The same answers in code page 437, as DOS editors and iconv write them:
  // no mark, no option.
  create_session session;
  session.name = "B\x81RO.CFG\n";
  session.local =
      "Z\x81rich S\x81"
      "d \xae\xaf \xe1\n";
  child_result result = run(session.typed());
  EXPECT_EQ(result.status, 0);
  std::string expected = example_file;
  expected.replace(expected.find("Local Operator"), 14,
                   "Z\x81rich S\x81"
                   "d \xae\xaf \xe1");
  // The name byte for byte on POSIX; on Windows its code page 437 read as
  // Windows names files, which Wine writes as UTF-8.
  EXPECT_BYTES_EQ(
      read_file(as_windows_program() ? "B\u00fcRO.CFG" : "B\x81RO.CFG"),
      expected);
}

TEST_F(ZephTest, ACharacterCutBetweenTwoReadsOfAPipeIsTakenWhole) {
  if (as_windows_program())
    GTEST_SKIP() << "needs /proc to see the program wait";
  std::vector<std::string> command = zeph_nopause();
  command.push_back("--utf-8");
  child_process child = start_child(command, directory_);
  send_input(child, "1\nCUT.CFG\n3\n");
  ASSERT_TRUE(wait_for_output(child, "Work Directory: ", 10));
  // The first of the two bytes of \u00fc, read before the second comes.
  send_input(child, "W\xc3");
  ASSERT_TRUE(wait_until_sleeping(child, 10));
  send_input(child, "\xbc\n");
  ASSERT_TRUE(wait_for_output(child, "QWK Directory: ", 10));
  close_input(child);
  EXPECT_EQ(finish_child(child, 10).status, 1);
  EXPECT_BYTES_EQ(read_file("CUT.CFG"),
                  "SYSTEM      = WILDCAT3\r\n"
                  "WORK        = W\x81\r\n");
}

TEST_F(ZephTest, AnAnswerFileThatGoesWrongSaysSoAndStrictStopsIt) {
  // Tried as a Windows operator would: the Create's folder is missing, and
  // every later answer drifts onto the next question. The menu takes the
  // version's 3 as Delete, whose name question takes the work directory's
  // answer and whose confirmation takes the append answer.
  const std::string drifting =
      "1\nmissing/VOXA.CFG\n3\nvictim\ny\nN\nY\n\n\n\n5\n";
  write_file("victim", "keep");
  child_result lax = run(drifting);
  EXPECT_EQ(lax.status, 1);
  EXPECT_BYTES_CONTAIN(lax.error,
                       "zeph: line 2: Error: Can't open file for writing!\n");
  EXPECT_FALSE(exists("victim")) << "without --strict, the drift reaches it";

  write_file("victim", "keep");
  std::vector<std::string> command = zeph_nopause();
  command.push_back("--strict");
  child_result strict = run_child(command, drifting, directory_);
  EXPECT_EQ(strict.status, 1);
  EXPECT_BYTES_EQ(strict.error,
                  "zeph: line 2: Error: Can't open file for writing!\n");
  EXPECT_BYTES_EQ(read_file("victim"), "keep");
  // It stopped there: no pause, no menu, no question after.
  EXPECT_BYTES_EQ(strict.output,
                  banner + menu + "\nName of Configuration File: " +
                      "\n\t\aError: Can't open file for writing!\n");
}

TEST_F(ZephTest, StrictClosesTheOpenFileWithWhatItHolds) {
  std::vector<std::string> command = zeph_nopause();
  command.push_back("--strict");
  child_result result =
      run_child(command, "1\nS.CFG\n3\nW\nQ\nR\n9\n3\ny\n", directory_);
  EXPECT_EQ(result.status, 1);
  EXPECT_BYTES_EQ(result.error, "zeph: line 7: Invalid Choice!\n");
  EXPECT_BYTES_EQ(read_file("S.CFG"),
                  "SYSTEM      = WILDCAT3\r\nWORK        = W\r\n"
                  "QWKDIR      = Q\r\nREPDIR      = R\r\n");
}

TEST_F(ZephTest, APipedRunWatchedOnATerminalShowsItsAnswers) {
  if (as_windows_program()) GTEST_SKIP() << "needs a POSIX terminal";
  const std::string answers = "2\nW.CFG\ny\n1\n12\nx\nn\n\n\n\n";
  const std::string yes_no = "\nAllow private messages? {Y/N}: ";
  // Each answer after its prompt, as if typed, the refused one too, with the
  // standard error's line after its refusal; in UTF-8, the terminal's.
  const std::string shown =
      "\nEnter Choice: 2\n"
      "\nName of Configuration File: W.CFG\n"
      "Are you sure you want to add to this file? {Y/N} y\n"
      "\nLocal Conference Number (Enter exits): 1\n"
      "\nHub Conference Number: 12\n" +
      yes_no + "x\n\a\tInvalid Response! Press Y or N.\n" +
      "zeph: line 6: Invalid Response! Press Y or N.\n" + yes_no + "n\n" +
      "\nConference TAG Letter: \n"
      "\nNextMsg Number (Default 1): \n"
      "\nLocal Conference Number (Enter exits): \n";
  const std::string menu_without_prompt =
      menu.substr(0, menu.size() - std::string("\nEnter Choice: ").size());
  const struct {
    const char* name;
    std::string tail;    // after the answers above
    std::string screen;  // after what they show
    int status;
  } cases[] = {
      {"ended by Exit", "5\n", menu + "5\n", 1},
      // The end of the input leaves the cursor on a line of its own.
      {"ended by the end of the input", "", menu + "\n", 1},
      {"a name in code page 437", "3\nB\x81RO\nn\n5\n",
       menu +
           "3\n\nName of Configuration file to DELETE: B\u00fcRO\n"
           "\nAre you sure you want to DELETE this file? n\n" +
           menu + "5\n",
       1},
  };
  for (const auto& c : cases) {
    write_file("answers", answers + c.tail);
    child_options options = on_terminal();
    options.input_file = path("answers");
    child_process child = start(options);
    child_result result = finish_child(child, 10);
    EXPECT_EQ(result.status, c.status) << c.name;
    EXPECT_BYTES_EQ(result.output,
                    terminal_banner + menu_without_prompt + shown + c.screen)
        << c.name;
    fs::remove(path("W.CFG"));
  }
}

TEST_F(ZephTest, AnInputThatCannotBeReadIsToldAndEndsWithStatusOne) {
  if (as_windows_program()) GTEST_SKIP() << "needs POSIX descriptors";
  write_file("answers", "5\n");
  const struct {
    const char* name;
    std::string file;
    bool write_only;
    std::string reason;
  } cases[] = {
      {"a directory", directory_, false, "Is a directory"},
      {"a descriptor open for writing only", path("answers"), true,
       "Bad file descriptor"},
  };
  for (const auto& c : cases) {
    child_options options;
    options.input_file = c.file;
    options.input_write_only = c.write_only;
    child_process child = start(options);
    child_result result = finish_child(child, 10);
    EXPECT_EQ(result.status, 1) << c.name;
    EXPECT_BYTES_EQ(result.error,
                    "zeph: cannot read the answers: " + c.reason + "\n")
        << c.name;
    EXPECT_BYTES_EQ(result.output, banner + menu) << c.name;
  }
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
  if (as_windows_program()) {
    close_input(child);
    finish_child(child, 30);
    return;
  }
  // An interrupt while the program waits keeps every line answered so far.
  send_signal(child, SIGINT);
  child_result result = finish_child(child, 10);
  EXPECT_EQ(result.signal, SIGINT);
  EXPECT_BYTES_EQ(read_file("I.CFG"),
                  "SYSTEM      = WILDCAT2\r\n"
                  "WORK        = W\r\n"
                  "QWKDIR      = Q\r\n");
}

TEST_F(ZephTest, TheFileKeepsPaceWithTheAnswers) {
  const std::string answered =
      "SYSTEM      = WILDCAT3\r\n"
      "WORK        = W\r\n"
      "QWKDIR      = Q\r\n";
  child_process child = start();
  send_input(child, "1\nP.CFG\n3\nW\nQ\n");
  ASSERT_TRUE(wait_for_output(child, "REP Directory: ", 10));
  // The operator may never come back: what was answered is on disk already.
  EXPECT_BYTES_EQ(read_file("P.CFG"), answered);
  if (as_windows_program()) {
    close_input(child);
    finish_child(child, 30);
    return;
  }
  send_signal(child, SIGKILL);
  EXPECT_EQ(finish_child(child, 10).signal, SIGKILL);
  EXPECT_BYTES_EQ(read_file("P.CFG"), answered);
}

TEST_F(ZephTest, AnInterruptEndsTheProgramWhateverItIsDoing) {
  if (as_windows_program()) GTEST_SKIP() << "needs POSIX signals and a FIFO";
  ASSERT_EQ(mkfifo(path("FIFO.CFG").c_str(), 0600), 0);
  // How the test knows that the program is at the point of the case.
  enum class at { a_while, output_flowing, sleeping };
  const std::string add = "2\nOUT.CFG\ny\n";
  const struct {
    const char* name;
    std::string answers;  // standard input; none for /dev/zero
    at point;
    bool adds;  // whether the answers add blocks to OUT.CFG
  } cases[] = {
      {"reading a line that never ends", "", at::a_while, false},
      {"taking answers from a long file",
       add + repeated(block_answers, 3000000), at::output_flowing, true},
      {"waiting for a reader of its output",
       add + repeated(block_answers, 2000), at::sleeping, true},
      {"waiting for a reader of the FIFO it opens", "2\nFIFO.CFG\ny\n",
       at::sleeping, false},
  };
  for (const auto& c : cases) {
    child_options options;
    options.input_file = "/dev/zero";
    if (!c.answers.empty()) {
      write_file("answers", c.answers);
      options.input_file = path("answers");
    }
    child_process child = start(options);
    bool there = false;
    switch (c.point) {
      case at::a_while:
        there = !wait_for_end(child, 0.2);
        break;
      case at::output_flowing:
        // Well into the answers, with more than a million still to come.
        there = wait_for_output_size(child, 4 << 20, 10);
        break;
      case at::sleeping:
        there = wait_until_sleeping(child, 10);
        break;
    }
    EXPECT_TRUE(there) << c.name;
    send_signal(child, SIGTERM);
    // Its output is not read meanwhile: the end must not wait for that.
    EXPECT_TRUE(wait_for_end(child, 2)) << c.name;
    EXPECT_EQ(finish_child(child, 5).signal, SIGTERM) << c.name;
    if (c.adds) {
      EXPECT_TRUE(holds_whole_lines_of_blocks(read_file("OUT.CFG"))) << c.name;
    }
    fs::remove(path("OUT.CFG"));
  }
}

TEST_F(ZephTest, AnInterruptEndsTheProgramWhileItsFifoIsFull) {
  if (as_windows_program()) GTEST_SKIP() << "needs POSIX signals and a FIFO";
  ASSERT_EQ(mkfifo(path("FULL.CFG").c_str(), 0600), 0);
  // Opened first, so that the program's open goes through, and then never
  // read: its writes fill the pipe and wait for room.
  int reader =
      open(path("FULL.CFG").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (reader < 0) {
    ADD_FAILURE() << "open: " << std::strerror(errno);
    return;
  }
  write_file("answers", "2\nFULL.CFG\ny\n" + repeated(block_answers, 20000));
  child_options options;
  options.input_file = path("answers");
  // Its screen goes to /dev/null, so that only the FIFO can be full.
  options.close_output = true;
  child_process child = start(options);
  int queued = 0;
  double deadline = seconds_now() + 10;
  while (queued == 0 && seconds_now() < deadline &&
         !wait_for_end(child, 0.01)) {
    ioctl(reader, FIONREAD, &queued);
  }
  EXPECT_GT(queued, 0);
  EXPECT_TRUE(wait_until_sleeping(child, 10));
  send_signal(child, SIGTERM);
  EXPECT_TRUE(wait_for_end(child, 2));
  EXPECT_EQ(finish_child(child, 2).signal, SIGTERM);
  close(reader);
}

TEST_F(ZephTest, TypingAfterAnInterruptIsNotTaken) {
  if (as_windows_program())
    GTEST_SKIP() << "needs POSIX signals and a terminal";
  const struct {
    const char* name;
    bool terminal;
  } cases[] = {
      {"a signal, then typing on a pipe", false},
      {"Ctrl-C and typing at a terminal", true},
  };
  for (const auto& c : cases) {
    child_options options;
    options.terminal = c.terminal;
    child_process child = start(options);
    send_input(child, "1\nI.CFG\n3\n");
    ASSERT_TRUE(wait_for_output(child, "Work Directory: ", 10)) << c.name;
    ASSERT_TRUE(wait_until_sleeping(child, 10)) << c.name;
    if (c.terminal) {
      send_input(child, "\x03W\n");
    } else {
      send_signal(child, SIGINT);
      send_input(child, "W\n");
    }
    EXPECT_EQ(finish_child(child, 10).signal, SIGINT) << c.name;
    EXPECT_BYTES_EQ(read_file("I.CFG"), "SYSTEM      = WILDCAT3\r\n") << c.name;
  }
}

// The signals that end the program as an interrupt, each a row.
const struct {
  const char* name;
  int signal_number;
} interrupt_signals[] = {
    {"SIGINT", SIGINT},
    {"SIGTERM", SIGTERM},
    {"SIGHUP", SIGHUP},
};

TEST_F(ZephTest, ASignalIgnoredAtTheStartStaysIgnored) {
  if (as_windows_program()) GTEST_SKIP() << "needs POSIX signals";
  const std::string typed = create_session{}.typed();
  const std::string before = "1\nEXAMPLE.CFG\n3\n";
  for (const auto& c : interrupt_signals) {
    child_options options;
    options.ignored_signals = {c.signal_number};
    child_process child = start(options);
    send_input(child, before);
    ASSERT_TRUE(wait_for_output(child, "Work Directory: ", 10)) << c.name;
    ASSERT_TRUE(wait_until_sleeping(child, 10)) << c.name;
    send_signal(child, c.signal_number);
    send_input(child, typed.substr(before.size()));
    close_input(child);
    child_result result = finish_child(child, 10);
    EXPECT_EQ(result.signal, 0) << c.name;
    EXPECT_EQ(result.status, 0) << c.name;
    EXPECT_BYTES_EQ(read_file("EXAMPLE.CFG"), example_file) << c.name;
  }
}

TEST_F(ZephTest, AClosedStandardDescriptorNeverBecomesTheFile) {
  // An invalid packer choice gives the screen more to say while the file is
  // open.
  create_session session;
  session.packer = "0\n3\n";
  const std::string named = "1\nEXAMPLE.CFG\n";
  const struct {
    const char* name;
    bool close_output;
    bool close_error;
    std::string typed;  // after the name
    int status;
    std::string file;
  } cases[] = {
      // The packer's invalid choice gives status 1.
      {"standard output", true, false, session.typed().substr(named.size()), 1,
       example_file},
      {"standard output and error", true, true,
       session.typed().substr(named.size()), 1, example_file},
      {"standard error, the input ending early", false, true,
       "3\nC:\\MAIL\\WORK\nC:\\MAIL\\IN\n", 1,
       "SYSTEM      = WILDCAT3\r\n"
       "WORK        = C:\\MAIL\\WORK\r\n"
       "QWKDIR      = C:\\MAIL\\IN\r\n"},
  };
  for (const auto& c : cases) {
    // Wine itself is unreliable when started with both closed: it loses the
    // exit status of a 32-bit program (an exit with 1 reads as 0), and now
    // and then runs none of the program. The rows with one of them closed
    // still try the Windows build's own handling of a missing handle.
    if (as_windows_program() && c.close_output && c.close_error) continue;
    child_options options;
    options.close_output = c.close_output;
    options.close_error = c.close_error;
    child_process child = start(options);
    send_input(child, named);
    // Waiting for the operator, with the file open, it writes out the screen.
    EXPECT_TRUE(wait_until_sleeping(child, 10)) << c.name;
    send_input(child, c.typed);
    close_input(child);
    child_result result = finish_child(child, 30);
    EXPECT_EQ(result.status, c.status) << c.name;
    EXPECT_BYTES_EQ(read_file("EXAMPLE.CFG"), c.file) << c.name;
    if (!c.close_output) {
      EXPECT_BYTES_EQ(result.output,
                      banner + menu + first_questions + "\nREP Directory: ")
          << c.name;
    }
  }
}

TEST_F(ZephTest, ANonBlockingOutputLosesNoByte) {
  const int blocks = 20000;
  write_file("answers",
             "2\nNB.CFG\ny\n" + repeated(block_answers, blocks) + "\n5\n");
  child_options options;
  options.input_file = path("answers");
  options.nonblocking_output = true;
  child_process child = start(options);
  // A slow reader: the pipe is full again and again.
  child.read_size = 512;
  child_result result = finish_child(child, 60);
  EXPECT_EQ(result.status, 0);
  const std::string expected =
      banner + menu + "\nName of Configuration File: " +
      "Are you sure you want to add to this file? {Y/N} " +
      repeated(block_questions, blocks) +
      "\nLocal Conference Number (Enter exits): " + menu;
  EXPECT_BYTES_EQ(result.output, expected);
  EXPECT_BYTES_EQ(read_file("NB.CFG"), repeated(block_lines, blocks));
}

TEST_F(ZephTest, ATerminalThatHangsUpEndsTheProgram) {
  if (as_windows_program()) GTEST_SKIP() << "needs a POSIX terminal";
  const struct {
    const char* name;
    std::vector<int> ignored;
    bool sends_sighup;  // false: the hangup is seen by a read before any
    int signal_number;
    int status;
  } cases[] = {
      {"as SIGHUP ends it", {}, true, SIGHUP, -1},
      {"as SIGHUP ends it, seen before SIGHUP", {}, false, SIGHUP, -1},
      // As under nohup: nobody can answer any more.
      {"as the end of input, with SIGHUP ignored", {SIGHUP}, true, 0, 1},
  };
  for (const auto& c : cases) {
    child_options options = on_terminal();
    options.ignored_signals = c.ignored;
    options.terminal_not_controlling = !c.sends_sighup;
    child_process child = start(options);
    send_input(child, "1\nH.CFG\n3\nW\n");
    ASSERT_TRUE(wait_for_output(child, "QWK Directory: ", 10)) << c.name;
    ASSERT_TRUE(wait_until_sleeping(child, 10)) << c.name;
    hang_up(child);
    EXPECT_TRUE(wait_for_end(child, 5)) << c.name;
    child_result result = finish_child(child, 5);
    EXPECT_EQ(result.signal, c.signal_number) << c.name;
    EXPECT_EQ(result.status, c.status) << c.name;
    EXPECT_BYTES_EQ(read_file("H.CFG"),
                    "SYSTEM      = WILDCAT3\r\n"
                    "WORK        = W\r\n")
        << c.name;
  }
}

TEST_F(ZephTest, AnAnswerWithANulByteIsRefusedWhole) {
  const std::string refused = "\a\tAnswer has a NUL byte!\n";
  const std::string question = "\nName of Configuration file to DELETE: ";
  create_session session;
  session.local = "Local\0 Operator\nLocal Operator\n"s;
  const struct {
    const char* name;
    std::string typed;
    const char* file;
    std::string content;
    std::string shown;
  } cases[] = {
      // Taken up to its NUL, the name would be that of another file.
      {"a file name to delete", "3\nvictim\0.bak\nNONE\ny\n5\n"s, "victim",
       "keep",
       question + refused + question +
           "\nAre you sure you want to DELETE this file? "
           "\a\n\tError: No such file or directory!\n"},
      {"a name at Local SysOp", session.typed(), "EXAMPLE.CFG", example_file,
       "\nLocal SysOp: " + refused + "\nLocal SysOp: \nHub SysOp: "},
  };
  write_file("victim", "keep");
  for (const auto& c : cases) {
    child_result result = run(c.typed);
    EXPECT_EQ(result.status, 1) << c.name;
    EXPECT_BYTES_EQ(read_file(c.file), c.content) << c.name;
    EXPECT_BYTES_CONTAIN(result.output, c.shown) << c.name;
  }
}

TEST_F(ZephTest, OnATerminalTheScreenIsClearedAndTheTitleColoured) {
  if (as_windows_program()) GTEST_SKIP() << "needs a POSIX terminal";
  child_process child = start_child(zeph(), directory_, on_terminal());
  type_at_terminal(child, "5\n");
  child_result result = finish_child(child, 10);
  EXPECT_EQ(result.status, 0);
  // The typing is echoed, whatever the terminal's mode was.
  EXPECT_BYTES_EQ(result.output, terminal_banner + menu + "5\n");
}

TEST_F(ZephTest, ATerminalWithoutControlSequencesGetsNone) {
  if (as_windows_program()) GTEST_SKIP() << "needs a POSIX terminal";
  const std::string plain_banner =
      "\n\n\n                    \u00ab\u00ab\u00ab VOXA Configuration Maker "
      "v1.80 \u00bb\u00bb\u00bb\r\n\r\n";
  const struct {
    const char* name;
    const char* term;
  } cases[] = {
      {"TERM unset", nullptr},
      {"TERM empty", ""},
      {"TERM=dumb", "dumb"},
  };
  for (const auto& c : cases) {
    child_options options = on_terminal();
    options.term = c.term;
    child_process child = start(options);
    type_at_terminal(child, "5\n");
    child_result result = finish_child(child, 10);
    EXPECT_EQ(result.status, 0) << c.name;
    EXPECT_BYTES_EQ(without_echoes(child, result.output), plain_banner + menu)
        << c.name;
  }
}

TEST_F(ZephTest, ATerminalLeftInAnOddModeStillTakesTheDialog) {
  if (as_windows_program()) GTEST_SKIP() << "needs a POSIX terminal";
  const struct {
    const char* name;
    void (*left)(termios&);
  } cases[] = {
      {"stty raw -echo", [](termios& mode) { cfmakeraw(&mode); }},
      // Enter's carriage return would be dropped, and no answer end.
      {"stty -icrnl", [](termios& mode) { mode.c_iflag &= ~ICRNL; }},
      // A pause in typing would read as the end of the input.
      {"stty -icanon min 0 time 1",
       [](termios& mode) {
         mode.c_lflag &= ~ICANON;
         mode.c_cc[VMIN] = 0;
         mode.c_cc[VTIME] = 1;
       }},
  };
  for (const auto& c : cases) {
    child_options options = on_terminal();
    options.left_mode = c.left;
    child_process child = start(options);
    // Enter sends a carriage return in all these modes.
    ASSERT_TRUE(wait_for_output(child, "Enter Choice: ", 10)) << c.name;
    send_input(child, "2\r");
    // Typed, whatever the mode: echoed, the carriage return as a line feed.
    EXPECT_TRUE(wait_for_output(child, "Enter Choice: 2\n", 10)) << c.name;
    ASSERT_TRUE(wait_for_output(child, "Name of Configuration File: ", 10))
        << c.name;
    // Three times as long as a read of the last mode would wait.
    poll(nullptr, 0, 300);
    send_input(child, "M.CFG\ry\r1\r12\rn\r\r\r\r5\r");
    EXPECT_TRUE(wait_for_end(child, 10)) << c.name;
    termios after{};
    ASSERT_TRUE(read_terminal_mode(child, &after)) << c.name;
    termios left = line_mode_for_test();
    c.left(left);
    // The operator gets the terminal back as it was.
    EXPECT_EQ(after.c_iflag, left.c_iflag) << c.name;
    EXPECT_EQ(after.c_lflag, left.c_lflag) << c.name;
    EXPECT_EQ(after.c_cc[VMIN], left.c_cc[VMIN]) << c.name;
    EXPECT_EQ(after.c_cc[VTIME], left.c_cc[VTIME]) << c.name;
    child_result result = finish_child(child, 10);
    EXPECT_EQ(result.status, 0) << c.name;
    EXPECT_EQ(read_file("M.CFG"), block_lines) << c.name;
    fs::remove(path("M.CFG"));
  }
}

TEST_F(ZephTest, ATerminalIsReadAsUtf8AndStoredInCodePage437) {
  if (as_windows_program()) GTEST_SKIP() << "needs a POSIX terminal";
  const std::string u_umlaut = "\u00fc";
  const struct {
    const char* name;
    std::string file_name;
    std::string local;  // typed at Local SysOp
    std::string refusal;
    std::string stored;  // LOCSYSOP's value, in code page 437
  } cases[] = {
      {"letters that code page 437 has", "EXAMPLE.CFG",
       "Z\u00fcrich S\u00fcd\n", "",
       "Z\x81rich S\x81"
       "d"},
      {"a character that code page 437 lacks", "EXAMPLE.CFG",
       "\u20acuro\nLocal Operator\n",
       "\a\tAnswer has a character that code page 437 lacks!\n",
       "Local Operator"},
      {"an arrow key", "EXAMPLE.CFG", "ab\x1b[Dc\nLocal Operator\n",
       "\a\tAnswer has a control character! Arrow keys do not edit here.\n",
       "Local Operator"},
      {"79 characters of two bytes each", "EXAMPLE.CFG",
       repeated(u_umlaut, 79) + "\n", "", repeated("\x81", 79)},
      {"80 characters of two bytes each", "EXAMPLE.CFG",
       repeated(u_umlaut, 80) + "\nLocal Operator\n",
       "\a\tAnswer too long! At most 79 characters.\n", "Local Operator"},
      // The file has the name that the operator saw, not its code page 437.
      {"a file name", "Gr\u00fc\u00dfe.CFG", "Local Operator\n", "",
       "Local Operator"},
  };
  const std::string local_question = "\nLocal SysOp: ";
  for (const auto& c : cases) {
    create_session session;
    session.name = c.file_name + "\n";
    session.local = c.local;
    child_process child = start(on_terminal());
    type_at_terminal(child, session.typed());
    child_result result = finish_child(child, 10);
    EXPECT_EQ(result.status, 0) << c.name;

    std::string file = example_file;
    file.replace(file.find("Local Operator"), 14, c.stored);
    EXPECT_BYTES_EQ(read_file(c.file_name), file) << c.name;

    std::string questions = example_questions;
    questions.insert(questions.find(local_question) + local_question.size(),
                     c.refusal.empty() ? "" : c.refusal + local_question);
    EXPECT_BYTES_EQ(without_echoes(child, result.output),
                    terminal_banner + menu + questions + menu)
        << c.name;
    fs::remove(path(c.file_name));
  }
}

TEST_F(ZephTest, ACharacterTypedInTwoPiecesIsTakenWhole) {
  if (as_windows_program()) GTEST_SKIP() << "needs a POSIX terminal";
  child_options options = on_terminal();
  // As "stty -icanon min 1" leaves it; the program reads whole lines all the
  // same.
  options.left_mode = [](termios& mode) { mode.c_lflag &= ~ICANON; };
  child_process child = start(options);
  send_input(child, "1\nCUT.CFG\n3\n");
  ASSERT_TRUE(wait_for_output(child, "Work Directory: ", 10));
  // The first half of the two bytes of \u00fc, read before the second is
  // typed.
  send_input(child, "W\xc3");
  ASSERT_TRUE(wait_until_sleeping(child, 10));
  send_input(child, "\xbc\n");
  ASSERT_TRUE(wait_for_output(child, "QWK Directory: ", 10));
  ASSERT_TRUE(wait_until_sleeping(child, 10));
  EXPECT_EQ(read_file("CUT.CFG"),
            "SYSTEM      = WILDCAT3\r\n"
            "WORK        = W\x81\r\n");
  send_signal(child, SIGTERM);
  EXPECT_EQ(finish_child(child, 10).signal, SIGTERM);
}

TEST_F(ZephTest, CtrlDAtATerminalEndsTheInputOnALineOfItsOwn) {
  if (as_windows_program()) GTEST_SKIP() << "needs a POSIX terminal";
  const struct {
    const char* name;
    std::string typed;
    int status;
    std::string shown;  // after the menu
  } cases[] = {
      {"at the menu", "\x04", 0, "\n"},
      {"inside a dialog", "1\nD.CFG\n3\nW\n\x04", 1,
       first_questions + "\n" + ended_early},
  };
  for (const auto& c : cases) {
    child_process child = start(on_terminal());
    type_at_terminal(child, c.typed);
    child_result result = finish_child(child, 10);
    EXPECT_EQ(result.status, c.status) << c.name;
    // On a terminal the error's line is among the screen's.
    EXPECT_BYTES_EQ(without_echoes(child, result.output),
                    terminal_banner + menu + c.shown)
        << c.name;
  }
}

TEST_F(ZephTest, AStopAndContinueAtATerminalAsksTheQuestionAgain) {
  if (as_windows_program()) GTEST_SKIP() << "needs a POSIX terminal";
  const struct {
    const char* name;
    // Typed at the question before the stop.
    std::string before;
    // What the output shows from the question on once the program went on.
    std::string shown_again;
    // Typed at the question asked again.
    std::string after;
    // The question and what follows it on the screen, without the echoes.
    std::string screen;
    // The answer the file holds.
    std::string work_line;
  } cases[] = {
      {"nothing typed", "", "\nWork Directory: \nWork Directory: ", "W\n\x04",
       "\nWork Directory: \nWork Directory: \nQWK Directory: \n",
       "WORK        = W\r\n"},
      // Ctrl-D hands over what the line holds so far, without a line end:
      // the terminal's echo of the part, then the question asked again with
      // it.
      {"half an answer sent", "WO\x04",
       "\nWork Directory: WO\nWork Directory: WO", "RK\n\x04",
       "\nWork Directory: \nWork Directory: WO\nQWK Directory: \n",
       "WORK        = WORK\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    child_process child = start(on_terminal());
    type_at_terminal(child, "1\nS.CFG\n3\n");
    ASSERT_TRUE(wait_for_output(child, "Work Directory: ", 10)) << c.name;
    if (!c.before.empty()) type_at_terminal(child, c.before);
    ASSERT_TRUE(wait_until_sleeping(child, 10)) << c.name;
    // SIGSTOP, not SIGTSTP: the terminal's only process group has no parent
    // in its session, and such a group is never stopped by SIGTSTP.
    send_signal(child, SIGSTOP);
    ASSERT_TRUE(wait_until_stopped(child, 10)) << c.name;
    send_signal(child, SIGCONT);
    EXPECT_TRUE(wait_for_output(child, c.shown_again, 10)) << c.name;
    type_at_terminal(child, c.after);
    child_result result = finish_child(child, 10);
    EXPECT_EQ(result.status, 1) << c.name;
    EXPECT_BYTES_EQ(without_echoes(child, result.output),
                    terminal_banner + menu +
                        "\nName of Configuration File: "
                        "\nWildcat! Version # {2 or 3}: " +
                        c.screen + ended_early)
        << c.name;
    EXPECT_BYTES_EQ(read_file("S.CFG"),
                    "SYSTEM      = WILDCAT3\r\n" + c.work_line)
        << c.name;
    fs::remove(path("S.CFG"));
  }
}

TEST_F(ZephTest, AStopGivesTheTerminalItsModesBackAndAContinueTakesThem) {
  if (as_windows_program()) GTEST_SKIP() << "needs a POSIX terminal";
  child_options options = on_terminal();
  options.job_control = true;
  // As a previous program left it: Enter's carriage return ends no line.
  options.left_mode = [](termios& mode) { mode.c_iflag &= ~ICRNL; };
  child_process child = start(options);
  type_at_terminal(child, "1\n");
  const std::string question = "\nName of Configuration File: ";
  ASSERT_TRUE(wait_for_output(child, question, 10));
  ASSERT_TRUE(wait_until_sleeping(child, 10));
  termios mode{};
  ASSERT_TRUE(read_terminal_mode(child, &mode));
  EXPECT_NE(mode.c_iflag & ICRNL, 0u) << "the dialog's modes";
  // What Ctrl-Z sends, without the echo that the key would add.
  send_signal(child, SIGTSTP);
  ASSERT_TRUE(wait_until_stopped(child, 10));
  ASSERT_TRUE(read_terminal_mode(child, &mode));
  EXPECT_EQ(mode.c_iflag & ICRNL, 0u) << "the operator's modes while stopped";
  send_signal(child, SIGCONT);  // fg
  EXPECT_TRUE(wait_for_output(child, question + question, 10));
  ASSERT_TRUE(wait_until_sleeping(child, 10));
  ASSERT_TRUE(read_terminal_mode(child, &mode));
  EXPECT_NE(mode.c_iflag & ICRNL, 0u) << "the dialog's modes again";
  // Enter, as this terminal sends it.
  send_input(child, "T.CFG\r2\r");
  EXPECT_TRUE(wait_for_output(child, "Work Directory: ", 10));
  send_input(child, "\x04");
  child_result result = finish_child(child, 10);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(read_file("T.CFG"), "SYSTEM      = WILDCAT2\r\n");
}

TEST_F(ZephTest, UnderWineAConsoleIsReadAsUtf8AndStoredInCodePage437) {
  if (!as_windows_program()) GTEST_SKIP() << "needs ZEPH_RUNNER=wine";
  // Wine gives a program on a terminal a console of its own, which draws the
  // screen with control sequences of its own and ends a line at Enter, "\r".
  child_process child = start(on_terminal());
  const char* const exchange[][2] = {
      {"Enter Choice:", "1\r"},
      {"Name of Configuration File:", "B\u00fcro.CFG\r"},
      {"Wildcat! Version # {2 or 3}:", "3\r"},
      {"Work Directory:", "W\r"},
      {"QWK Directory:", "Q\r"},
      {"REP Directory:", "R\r"},
      {"Packer/Unpacker", "3\r"},
      {"Append replies", "y\r"},
      {"ATFilter?", "n\r"},
      {"Verbose?", "y\r"},
      {"TCAN:", "\r"},
      {"Private Name:", "\r"},
      {"Translate:", "\r"},
      {"Local SysOp:", "\u20acuro\r"},
      {"Answer has a character that code page 437 lacks!", "Z\u00fcrich\r"},
      {"Hub SysOp:", "\x03"},  // Ctrl-C
  };
  for (const auto& step : exchange) {
    ASSERT_TRUE(wait_for_output(child, step[0], 30)) << step[0];
    send_input(child, step[1]);
  }
  child_result result = finish_child(child, 30);
  EXPECT_BYTES_CONTAIN(result.output,
                       "\x1b[96m                    \u00ab\u00ab\u00ab "
                       "VOXA Configuration Maker v1.80 "
                       "\u00bb\u00bb\u00bb");
  // 0xC000013A, the status of a program that Ctrl-C ended, in the eight bits
  // of a POSIX exit status.
  EXPECT_EQ(result.status, 0x3a);
  // The name that the operator saw, not its code page 437.
  EXPECT_BYTES_EQ(read_file("B\u00fcro.CFG"),
                  "SYSTEM      = WILDCAT3\r\n"
                  "WORK        = W\r\n"
                  "QWKDIR      = Q\r\n"
                  "REPDIR      = R\r\n"
                  "PACKER      = ARJ a ! , ARJ e -y !\r\n"
                  "APPEND      = Y\r\n"
                  "ATFILTER    = N\r\n"
                  "VERBOSE     = Y\r\n"
                  "LOCSYSOP    = Z\x81rich\r\n");
}

TEST_F(ZephTest, UnderWineTheConsolesOwnColoursComeBackAfterTheTitle) {
  if (!as_windows_program()) GTEST_SKIP() << "needs ZEPH_RUNNER=wine";
  // The operator's colours, chosen in cmd as "color 1E": yellow on blue.
  std::string binary = "Z:" + zeph_nopause().back();
  std::replace(binary.begin(), binary.end(), '/', '\\');
  std::vector<std::string> command = runner_words();
  command.insert(command.end(), {"cmd", "/c", "color 1E & " + binary});
  child_process child = start_child(command, directory_, on_terminal());
  ASSERT_TRUE(wait_for_output(child, "Enter Choice:", 30));
  send_input(child, "5\r");
  child_result result = finish_child(child, 30);
  EXPECT_NE(result.output.find("\x1b[96m                    \u00ab"),
            std::string::npos);
  // Wine's console draws yellow, colour 14, as bright yellow; grey, colour
  // 7, would be its default.
  EXPECT_NE(result.output.find("\x1b[93mAvailable Commands"), std::string::npos)
      << result.output;
}

TEST_F(ZephTest, AFileThatCannotBeOpenedIsToldAndTheMenuFollows) {
  fs::create_directory(path("dir"));
  for (const char* choice : {"1", "2"}) {
    for (const char* name : {"missing/X.CFG", "", "dir"}) {
      child_result result = run(std::string(choice) + "\n" + name + "\n5\n");
      EXPECT_EQ(result.status, 1) << choice << " " << name;
      EXPECT_BYTES_EQ(result.error,
                      "zeph: line 2: Error: Can't open file for writing!\n")
          << choice << " " << name;
      EXPECT_BYTES_EQ(
          result.output,
          banner + menu + "\nName of Configuration File: " + cannot_open + menu)
          << choice << " " << name;
    }
  }
  EXPECT_FALSE(exists("missing"));
}

TEST_F(ZephTest, AFailedWriteIsTold) {
  if (as_windows_program() || !fs::exists("/dev/full")) {
    GTEST_SKIP() << "needs /dev/full";
  }
  child_result result = run("2\n/dev/full\ny\n1\n2\ny\n\n\n\n5\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_BYTES_EQ(result.error, "zeph: line 9: Error: Can't write file!\n");
  const std::string tail =
      "\nLocal Conference Number (Enter exits): "
      "\n\t\aError: Can't write file!\n" +
      pause + menu;
  EXPECT_BYTES_EQ(result.output.substr(result.output.size() - tail.size()),
                  tail);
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
  EXPECT_BYTES_EQ(file, expected);
}

TEST_F(ZephTest, AFailedDeleteIsToldAfterTheConfirmation) {
  const std::string question = "\nName of Configuration file to DELETE: ";
  const std::string sure = "\nAre you sure you want to DELETE this file? ";
  const std::string not_found =
      "\a\n\tError: No such file or directory!\n" + pause;
  const std::string denied = "\a\n\tError: Permission denied!\n" + pause;
  fs::create_directory(path("dir"));
  write_file("RO.CFG", "keep");
  // chmod a-w, the read-only attribute of POSIX.
  fs::permissions(path("RO.CFG"), fs::perms::owner_read);
  const struct {
    const char* name;
    std::string message;
  } cases[] = {
      {"MISSING.CFG", not_found}, {"", not_found},
      {"nodir/X.CFG", not_found}, {"dir", denied},
      {"RO.CFG", denied},
  };
  for (const auto& c : cases) {
    child_result result = run(std::string("3\n") + c.name + "\ny\n5\n");
    EXPECT_EQ(result.status, 1) << c.name;
    EXPECT_BYTES_EQ(
        result.error,
        "zeph: line 3: " + c.message.substr(3, c.message.find('\n', 3) - 2))
        << c.name;
    EXPECT_BYTES_EQ(result.output,
                    banner + menu + question + sure + c.message + menu)
        << c.name;
  }
  EXPECT_TRUE(fs::is_directory(path("dir")));
  EXPECT_EQ(read_file("RO.CFG"), "keep");
}

TEST_F(ZephTest, CreateKeepsWhatItReplacesAsOneBackup) {
  const std::string old = "SYSTEM      = WILDCAT2\r\nWORK        = OLD\r\n";
  write_file("EXAMPLE.CFG", old);
  child_result first = run(create_session{}.typed());
  EXPECT_EQ(first.status, 0);
  EXPECT_BYTES_EQ(first.output, banner + menu + example_questions + menu);
  EXPECT_BYTES_EQ(read_file("EXAMPLE.CFG"), example_file);
  EXPECT_BYTES_EQ(read_file("EXAMPLE.CFG.bak"), old);
  // One generation: the next Create keeps what the first one wrote.
  create_session second;
  second.version = "2\n";
  EXPECT_EQ(run(second.typed()).status, 0);
  EXPECT_BYTES_EQ(read_file("EXAMPLE.CFG.bak"), example_file);
  EXPECT_FALSE(exists("EXAMPLE.CFG.bak.tmp"));
  // Add keeps none: it replaces nothing.
  fs::remove(path("EXAMPLE.CFG.bak"));
  EXPECT_EQ(run("2\nEXAMPLE.CFG\ny\n\n5\n").status, 0);
  EXPECT_FALSE(exists("EXAMPLE.CFG.bak"));
}

TEST_F(ZephTest, AnInterruptRightAfterTheNameLeavesTheOldFileInTheBackup) {
  if (as_windows_program()) GTEST_SKIP() << "needs POSIX signals";
  const std::string old = example_file;
  write_file("EXAMPLE.CFG", old);
  child_process child = start();
  send_input(child, "1\nEXAMPLE.CFG\n");
  ASSERT_TRUE(wait_for_output(child, "Wildcat! Version # {2 or 3}: ", 10));
  send_signal(child, SIGINT);
  EXPECT_EQ(finish_child(child, 10).signal, SIGINT);
  EXPECT_BYTES_EQ(read_file("EXAMPLE.CFG"), "");
  EXPECT_BYTES_EQ(read_file("EXAMPLE.CFG.bak"), old);
}

TEST_F(ZephTest, ABackupThatCannotBeMadeRefusesTheCreateAndChangesNothing) {
  const std::string old = "SYSTEM      = WILDCAT2\r\n";
  const struct {
    const char* name;
    bool backup_is_directory;
    bool folder_read_only;
  } cases[] = {
      {"the backup's name is a directory", true, false},
      {"a folder that takes no new file", false, true},
  };
  for (const auto& c : cases) {
    if (c.folder_read_only && geteuid() == 0) {
      // Root writes into any folder; the fake file system's test covers it.
      continue;
    }
    write_file("EXAMPLE.CFG", old);
    if (c.backup_is_directory) fs::create_directory(path("EXAMPLE.CFG.bak"));
    if (c.folder_read_only) {
      fs::permissions(directory_,
                      fs::perms::owner_read | fs::perms::owner_exec);
    }
    child_result result = run("1\nEXAMPLE.CFG\n5\n");
    fs::permissions(directory_, fs::perms::owner_all);
    // A failed open of an answer file's: told on standard error, status 1.
    EXPECT_EQ(result.status, 1) << c.name;
    EXPECT_BYTES_EQ(result.error,
                    "zeph: line 2: Error: Can't open file for writing!\n")
        << c.name;
    EXPECT_BYTES_EQ(
        result.output,
        banner + menu + "\nName of Configuration File: " + cannot_open + menu)
        << c.name;
    EXPECT_BYTES_EQ(read_file("EXAMPLE.CFG"), old) << c.name;
    EXPECT_FALSE(exists("EXAMPLE.CFG.bak.tmp")) << c.name;
    fs::remove_all(path("EXAMPLE.CFG.bak"));
  }
}

TEST_F(ZephTest, TwoSessionsNeverWriteOneFileAtOnce) {
  if (as_windows_program()) GTEST_SKIP() << "needs POSIX file locks";
  write_file("L.CFG", "SYSTEM      = WILDCAT3\r\n");
  child_process first = start();
  send_input(first, "2\nL.CFG\ny\n" + block_answers + "1\n12\n");
  ASSERT_TRUE(wait_for_output(first, "Allow private messages? {Y/N}: ", 10));
  ASSERT_TRUE(wait_until_sleeping(first, 10));
  // A second session, to add or to create, is refused at once: the file,
  // and no backup of it, changes.
  for (const char* choice : {"2", "1"}) {
    child_result second = run(std::string(choice) + "\nL.CFG\n5\n");
    EXPECT_EQ(second.status, 1) << choice;
    EXPECT_BYTES_EQ(second.error,
                    "zeph: line 2: Error: Can't open file for writing!\n")
        << choice;
    EXPECT_NE(second.output.find(
                  "\nName of Configuration File: " + cannot_open + menu),
              std::string::npos)
        << choice;
  }
  EXPECT_FALSE(exists("L.CFG.bak"));
  send_input(first, "n\n\n\n" + block_answers + "\n5\n");
  close_input(first);
  child_result result = finish_child(first, 10);
  EXPECT_EQ(result.status, 0);
  EXPECT_BYTES_EQ(read_file("L.CFG"),
                  "SYSTEM      = WILDCAT3\r\n" + repeated(block_lines, 3));
}

TEST_F(ZephTest, SignalsThatTheParentBlockedStillEndTheProgram) {
  if (as_windows_program()) GTEST_SKIP() << "needs POSIX signals";
  for (const auto& c : interrupt_signals) {
    child_options options;
    options.blocked_signals = {SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT};
    child_process child = start(options);
    send_input(child, "1\nB.CFG\n3\n");
    ASSERT_TRUE(wait_for_output(child, "Work Directory: ", 10)) << c.name;
    ASSERT_TRUE(wait_until_sleeping(child, 10)) << c.name;
    send_signal(child, c.signal_number);
    EXPECT_TRUE(wait_for_end(child, 5)) << c.name;
    EXPECT_EQ(finish_child(child, 5).signal, c.signal_number) << c.name;
    EXPECT_BYTES_EQ(read_file("B.CFG"), "SYSTEM      = WILDCAT3\r\n") << c.name;
  }
}

TEST_F(ZephTest, AFileSizeLimitIsAFailedWriteNotADeath) {
  if (as_windows_program()) GTEST_SKIP() << "needs POSIX limits";
  child_options options;
  // Room for the first lines only.
  options.file_size_limit = 100;
  write_file("answers", create_session{}.typed());
  options.input_file = path("answers");
  child_process child = start(options);
  child_result result = finish_child(child, 10);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.status, 1);
  EXPECT_BYTES_CONTAIN(result.output,
                       "\n\t\aError: Can't write file!\n" + pause);
  // The lines that fit, whole: no cut line at the limit.
  std::string file = read_file("EXAMPLE.CFG");
  EXPECT_BYTES_EQ(file, example_file.substr(0, file.size()));
  EXPECT_LE(file.size(), 100u);
  EXPECT_TRUE(file.empty() || file.compare(file.size() - 2, 2, "\r\n") == 0)
      << file.size();
}

TEST_F(ZephTest, WithNoDevNullAClosedOutputNeverBecomesTheFile) {
  if (as_windows_program()) GTEST_SKIP() << "needs a POSIX mount namespace";
  if (!can_hide_devices()) {
    GTEST_SKIP() << "no mount namespace can be made here (needs root or "
                    "unprivileged user namespaces)";
  }
  child_options options;
  options.no_devices = true;
  options.close_output = true;
  const std::string named = "1\nEXAMPLE.CFG\n";
  child_process child = start(options);
  send_input(child, named);
  // Waiting for the operator, with the file open, it writes out the screen.
  EXPECT_TRUE(wait_until_sleeping(child, 10));
  send_input(child, create_session{}.typed().substr(named.size()));
  close_input(child);
  child_result result = finish_child(child, 10);
  EXPECT_EQ(result.status, 0);
  EXPECT_BYTES_EQ(read_file("EXAMPLE.CFG"), example_file);
}

TEST_F(ZephTest, AStopAsTheAnswerArrivesLosesNoAnswer) {
  if (as_windows_program()) GTEST_SKIP() << "needs a POSIX terminal";
  // The stop lands while the read hands the answer over, or just after: the
  // answer must be taken all the same, every time.
  for (int attempt = 0; attempt < 25; ++attempt) {
    child_process child = start(on_terminal());
    send_input(child, "1\nS.CFG\n3\n");
    ASSERT_TRUE(wait_for_output(child, "Work Directory: ", 10)) << attempt;
    ASSERT_TRUE(wait_until_sleeping(child, 10)) << attempt;
    send_input(child, "W\n");
    send_signal(child, SIGSTOP);
    ASSERT_TRUE(wait_until_stopped(child, 10)) << attempt;
    send_signal(child, SIGCONT);
    ASSERT_TRUE(wait_for_output(child, "QWK Directory: ", 5)) << attempt;
    send_input(child, "\x04");
    child_result result = finish_child(child, 10);
    EXPECT_EQ(result.status, 1) << attempt;
    ASSERT_BYTES_EQ(read_file("S.CFG"),
                    "SYSTEM      = WILDCAT3\r\n"
                    "WORK        = W\r\n")
        << attempt;
    fs::remove(path("S.CFG"));
  }
}

// Kills the child with SIGKILL where a crash would end it: between two
// system calls. Linux stops a buffered write that a SIGKILL lands in between
// two pages of the file, whatever the bytes, which no program can prevent;
// SIGSTOP lets the write finish, and the kill comes once the child stopped.
void kill_between_calls(child_process& child) {
  send_signal(child, SIGSTOP);
  EXPECT_TRUE(wait_until_stopped(child, 10));
  send_signal(child, SIGKILL);
}

TEST_F(ZephTest, AKillInTheMiddleOfAnAnswerFileLeavesWholeLines) {
  if (as_windows_program()) GTEST_SKIP() << "needs POSIX signals";
  write_file("answers", "2\nK.CFG\ny\n" + repeated(block_answers, 400000));
  for (int attempt = 0; attempt < 10; ++attempt) {
    child_options options;
    options.input_file = path("answers");
    child_process child = start(options);
    // Somewhere in the answers, at another place each time.
    EXPECT_TRUE(wait_for_output_size(
        child, (std::size_t{1} << 20) + std::size_t{311111} * attempt, 20))
        << attempt;
    kill_between_calls(child);
    EXPECT_EQ(finish_child(child, 10).signal, SIGKILL) << attempt;
    EXPECT_TRUE(holds_whole_lines_of_blocks(read_file("K.CFG"))) << attempt;
    fs::remove(path("K.CFG"));
  }
}

TEST_F(ZephTest, AKillDuringAFastPasteLeavesWholeLines) {
  if (as_windows_program()) GTEST_SKIP() << "needs a POSIX terminal";
  for (int blocks : {6000, 9000}) {
    child_process child = start(on_terminal());
    send_input(child, "2\nP.CFG\ny\n" + repeated(block_answers, blocks));
    kill_between_calls(child);
    EXPECT_EQ(finish_child(child, 10).signal, SIGKILL) << blocks;
    std::string file = read_file("P.CFG");
    EXPECT_GT(file.size(), std::size_t{1} << 16) << blocks;
    EXPECT_TRUE(holds_whole_lines_of_blocks(file)) << blocks;
    fs::remove(path("P.CFG"));
  }
}

TEST_F(ZephTest, ADiskThatFillsInTheMiddleOfALineIsToldAtOnce) {
  if (as_windows_program()) GTEST_SKIP() << "needs a POSIX mount namespace";
  // A small file system of its own, in a mount namespace of this test's
  // process (each test runs in a process of its own).
  if (unshare(CLONE_NEWNS) != 0 ||
      mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    GTEST_SKIP() << "no mount namespace can be made here (needs root)";
  }
  fs::create_directory(path("small"));
  if (mount("none", path("small").c_str(), "tmpfs", 0, "size=20k") != 0) {
    GTEST_SKIP() << "no tmpfs can be mounted here";
  }
  const int blocks = 2000;
  write_file("answers",
             "2\nsmall/F.CFG\ny\n" + repeated(block_answers, blocks) + "\n5\n");
  child_options options;
  options.input_file = path("answers");
  child_process child = start(options);
  child_result result = finish_child(child, 30);
  std::string file = read_file("small/F.CFG");
  umount(path("small").c_str());
  EXPECT_EQ(result.signal, 0);
  // A file that could not be written: status 1, though the operator chose
  // Exit.
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(holds_whole_lines_of_blocks(file));
  EXPECT_LT(file.size(), std::size_t{20} << 10);
  const std::string told = "\n\t\aError: Can't write file!\n" + pause;
  std::size_t at = result.output.find(told);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(result.output.find(told, at + 1), std::string::npos)
      << "told twice";
  // Told as the buffer that failed went out, long before the last block,
  // and the answers still taken one by one after it.
  EXPECT_LT(at, result.output.size() / 2);
  const std::string tail = "\nLocal Conference Number (Enter exits): " + menu;
  EXPECT_EQ(result.output.compare(result.output.size() - tail.size(),
                                  tail.size(), tail),
            0);
}

TEST_F(ZephTest, AddAppendsWhereADosReaderLooks) {
  const struct {
    const char* name;
    std::string before;
    std::string after;  // before the blocks
  } cases[] = {
      {"a Ctrl-Z at the end", "SYSTEM      = WILDCAT3\r\n\x1a",
       "SYSTEM      = WILDCAT3\r\n"},
      {"several", "SYSTEM      = WILDCAT3\r\n\x1a\x1a\x1a",
       "SYSTEM      = WILDCAT3\r\n"},
      {"a last line without its line end", "SYSTEM      = WILDCAT3",
       "SYSTEM      = WILDCAT3\r\n"},
      {"both", "SYSTEM      = WILDCAT3\x1a", "SYSTEM      = WILDCAT3\r\n"},
      {"complete lines", "SYSTEM      = WILDCAT3\r\n",
       "SYSTEM      = WILDCAT3\r\n"},
  };
  for (const auto& c : cases) {
    write_file("Z.CFG", c.before);
    child_result result = run("2\nZ.CFG\ny\n" + block_answers + "\n5\n");
    EXPECT_EQ(result.status, 0) << c.name;
    EXPECT_BYTES_EQ(read_file("Z.CFG"), c.after + block_lines) << c.name;
    // Declined, the file stays as it was.
    write_file("Z.CFG", c.before);
    run("2\nZ.CFG\nn\n5\n");
    EXPECT_BYTES_EQ(read_file("Z.CFG"), c.before) << c.name;
  }
}

TEST_F(ZephTest, DecliningToAddToAMissingFileLeavesNoFile) {
  child_result result = run("2\nNEW.CFG\nn\n5\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_FALSE(exists("NEW.CFG"));
  // A file that was there, empty, stays.
  write_file("EMPTY.CFG", "");
  run("2\nEMPTY.CFG\nn\n5\n");
  EXPECT_TRUE(exists("EMPTY.CFG"));
}

}  // namespace
}  // namespace end_to_end
