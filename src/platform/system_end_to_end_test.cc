// End-to-end tests of the program's signals and standard descriptors: an
// interrupt wherever the program is, signals that the parent ignored or
// blocked, descriptors closed, non-blocking or unreadable, and no /dev/null.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/end_to_end.h"
#include "testing/expect_bytes.h"
#include "testing/injected_faults.h"
#include "testing/sessions.h"

namespace end_to_end {
namespace {

TEST_F(ZephTest, AnInterruptDuringThePauseEndsTheProgram) {
  if (as_windows_program()) GTEST_SKIP() << "needs POSIX signals";
  child_process child = start_child(zeph(), directory_);
  send_input(child, "4\n");
  ASSERT_TRUE(wait_for_output(child, "Invalid Choice!\n", 10));
  send_signal(child, SIGTERM);
  EXPECT_TRUE(wait_for_end(child, 0.9));
  EXPECT_EQ(finish_child(child, 10).signal, SIGTERM);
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

TEST_F(ZephTest, ASignalIgnoredAtTheStartStaysIgnored) {
  if (as_windows_program()) GTEST_SKIP() << "needs POSIX signals";
  const std::string typed = create_session{}.typed();
  const std::string before = "1\nEXAMPLE.CFG\n3\n";
  for (const auto& c : interrupt_signals()) {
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

TEST_F(ZephTest, SignalsThatTheParentBlockedStillEndTheProgram) {
  if (as_windows_program()) GTEST_SKIP() << "needs POSIX signals";
  for (const auto& c : interrupt_signals()) {
    child_options options;
    options.blocked_signals = {c.signal_number, SIGINT,  SIGTERM,
                               SIGHUP,          SIGTSTP, SIGCONT};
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

TEST_F(ZephTest, EveryInterruptAtAnyMomentOfAPipedRunLeavesWholeLines) {
  if (as_windows_program()) GTEST_SKIP() << "needs POSIX signals";
  write_file("answers", "2\nOUT.CFG\ny\n" + repeated(block_answers, 400000));
  std::size_t moment = std::size_t{1} << 20;
  for (const auto& c : interrupt_signals()) {
    child_options options;
    options.input_file = path("answers");
    child_process child = start(options);
    // Somewhere in the answers, at another place for each signal.
    EXPECT_TRUE(wait_for_output_size(child, moment, 20)) << c.name;
    moment += 311111;
    send_signal(child, c.signal_number);
    EXPECT_TRUE(wait_for_end(child, 2)) << c.name;
    EXPECT_EQ(finish_child(child, 5).signal, c.signal_number) << c.name;
    EXPECT_TRUE(holds_whole_lines_of_blocks(read_file("OUT.CFG"))) << c.name;
    fs::remove(path("OUT.CFG"));
  }
}

TEST_F(ZephTest, AnInterruptEndsAProgramWhoseOutputNobodyReads) {
  if (as_windows_program()) GTEST_SKIP() << "needs POSIX signals";
  // Typing at a terminal, the screen piped to a pager that hangs: the line
  // break that an interrupt writes on a terminal must not wait either.
  for (int signal_number : {SIGINT, SIGTERM}) {
    child_options options = on_terminal();
    options.full_output = true;
    child_process child = start(options);
    // In the write of the banner and the menu, which never ends.
    EXPECT_TRUE(wait_until_sleeping(child, 10)) << signal_number;
    send_signal(child, signal_number);
    EXPECT_TRUE(wait_for_end(child, 2)) << signal_number;
    EXPECT_EQ(finish_child(child, 5).signal, signal_number) << signal_number;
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

TEST_F(ZephTest, InjectedFaultsInTheReadOfTheAnswersAreToldAndKeepTheFile) {
  if (!interposer_applies()) GTEST_SKIP() << no_interposer;
  const std::string failed =
      "zeph: cannot read the answers: Input/output error";
  create_session session;
  session.name = "I.CFG\n";
  const std::string two_lines =
      "SYSTEM      = WILDCAT3\r\nWORK        = C:\\MAIL\\WORK\r\n";
  const struct {
    const char* name;
    const char* faults;
    const char* term;  // nullptr: piped in; else at a terminal of that TERM
    std::string typed;
    int status;
    std::string file;  // what I.CFG holds after
  } cases[] = {
      {"piped in, the first read", "read,EIO,fd=0", nullptr,
       "1\nI.CFG\n3\nC:\\MAIL\\WORK\n", 1, ""},
      // After the look for a byte-order mark and the read of the answers.
      {"piped in, a read with the file open", "read,EIO,fd=0,after=2", nullptr,
       "1\nI.CFG\n3\nC:\\MAIL\\WORK\n", 1, two_lines},
      {"piped in, a read that an interrupt cut, tried again",
       "read,EINTR,fd=0,times=1", nullptr, session.typed(), 0, example_file},
      {"at a terminal whose line the program edits", "read,EIO,fd=0", "xterm",
       "1\r", 1, ""},
      {"at a terminal that reads lines", "read,EIO,fd=0", "dumb", "1\n", 1, ""},
  };
  for (const auto& c : cases) {
    fs::remove(path("I.CFG"));
    child_options options;
    options.terminal = c.term != nullptr;
    if (c.term != nullptr) options.term = c.term;
    child_process child = start_child(
        zeph_nopause(), directory_, with_faults(directory_, c.faults, options));
    send_input(child, c.typed);
    if (c.term == nullptr) close_input(child);
    child_result result = finish_child(child, 10);
    EXPECT_EQ(result.status, c.status) << c.name;
    // At a terminal standard error is on the screen too.
    const std::string& told = c.term != nullptr ? result.output : result.error;
    if (c.status == 0) {
      EXPECT_BYTES_EQ(told, "") << c.name;
    } else {
      EXPECT_BYTES_CONTAIN(told, failed + "\n") << c.name;
    }
    EXPECT_BYTES_EQ(read_file("I.CFG"), c.file) << c.name;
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

}  // namespace
}  // namespace end_to_end
