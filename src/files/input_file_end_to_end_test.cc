// End-to-end tests of the files that --check and --answers read, as the
// system gives them: a FIFO or a pipe read, its waits ended by every
// signal, a long file's read cut short by one, and a device told as a
// device rather than read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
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

// The signals that the manual names as honoured whatever the program does.
std::vector<signal_row> named_signals() {
  return {{"SIGINT", SIGINT}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}};
}

std::vector<std::string> zeph_with(const std::vector<std::string>& arguments) {
  std::vector<std::string> command = zeph();
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

// Returns text without the line that qemu-user writes of a signal that
// dumps core ("qemu: uncaught target signal 3 (Quit) - core dumped"): the
// runner's word, not the program's.
std::string without_runner_line(std::string text) {
  const std::string start = "qemu: uncaught target signal ";
  std::size_t at = text.find(start);
  if (at == std::string::npos) return text;
  std::size_t end = text.find('\n', at);
  return text.erase(at, end == std::string::npos ? end : end + 1 - at);
}

// Returns how long, in seconds, a child took to end after a signal; the
// child is killed, and a long time returned, when it has not ended in 2.
double seconds_to_end(child_process& child) {
  double sent = seconds_now();
  if (wait_for_end(child, 2)) return seconds_now() - sent;
  send_signal(child, SIGKILL);
  return 1e9;
}

// The longest a signal may take to end the program on the busiest machine:
// a read of the files below takes seconds.
constexpr double at_once = 1.0;

TEST_F(ZephTest, EverySignalEndsTheWaitForAFifoOrAPipe) {
  if (as_windows_program()) GTEST_SKIP() << "needs POSIX signals and a FIFO";
  ASSERT_EQ(mkfifo(path("FIFO.CFG").c_str(), 0600), 0);
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    // The test holds the FIFO open for writing, and writes nothing: the
    // open goes through, the read waits.
    bool held_open;
    // Every signal, or the three that the manual names: every signal takes
    // the one handler, so one wait meets them all and the others these.
    bool every_signal;
  } cases[] = {
      {"--check, opening a FIFO that nobody opens to write",
       {"--check", "FIFO.CFG"},
       false,
       true},
      {"--answers, opening a FIFO that nobody opens to write",
       {"--answers", "FIFO.CFG"},
       false,
       false},
      {"--check, reading a FIFO whose writer writes nothing",
       {"--check", "FIFO.CFG"},
       true,
       true},
      {"--answers, reading a pipe on standard input that nobody writes",
       {"--answers", "/dev/stdin"},
       false,
       false},
  };
  for (const auto& c : cases) {
    for (const signal_row& s :
         c.every_signal ? interrupt_signals() : named_signals()) {
      int writer = -1;
      if (c.held_open) {
        writer = open(path("FIFO.CFG").c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(writer, 0) << std::strerror(errno);
      }
      child_process child = start_child(zeph_with(c.arguments), directory_);
      EXPECT_TRUE(wait_until_sleeping(child, 10)) << c.name << ", " << s.name;
      send_signal(child, s.signal_number);
      // One signal that it outlives is enough: the next would wait as long.
      ASSERT_LT(seconds_to_end(child), at_once) << c.name << ", " << s.name;
      child_result result = finish_child(child, 5);
      EXPECT_EQ(result.signal, s.signal_number) << c.name << ", " << s.name;
      EXPECT_EQ(result.output, "") << c.name << ", " << s.name;
      EXPECT_EQ(without_runner_line(result.error), "")
          << c.name << ", " << s.name;
      if (writer >= 0) close(writer);
    }
  }
}

TEST_F(ZephTest, EverySignalCutsTheReadOfALongFileAfterWhatItToldSoFar) {
  if (as_windows_program()) GTEST_SKIP() << "needs POSIX signals";
  // A key that nobody knows, then a line of NULs a gigabyte long, without
  // the disk that it would take: read to the end, it would be told too.
  write_file("LONG.CFG", "NO KEY HERE\r\n");
  std::filesystem::resize_file(path("LONG.CFG"), std::uintmax_t{1} << 30);
  const std::string first_line = "LONG.CFG:1: error: unknown key 'NO'\n";
  for (const char* command : {"--check", "--answers"}) {
    // --answers reads as --check does first: the three named signals there.
    for (const signal_row& s : std::string(command) == "--check"
                                   ? interrupt_signals()
                                   : named_signals()) {
      child_process child =
          start_child(zeph_with({command, "LONG.CFG"}), directory_);
      ASSERT_TRUE(wait_for_error_output(child, first_line, 10))
          << command << ", " << s.name << ": " << child.error_text;
      send_signal(child, s.signal_number);
      ASSERT_LT(seconds_to_end(child), at_once) << command << ", " << s.name;
      child_result result = finish_child(child, 5);
      EXPECT_EQ(result.signal, s.signal_number) << command << ", " << s.name;
      EXPECT_EQ(result.output, "") << command << ", " << s.name;
      EXPECT_BYTES_EQ(without_runner_line(result.error), first_line)
          << command << ", " << s.name;
    }
  }
}

TEST_F(ZephTest, CtrlCCtrlBackslashAndAHangupEndCheckAtATerminal) {
  if (as_windows_program()) GTEST_SKIP() << "needs a POSIX terminal";
  ASSERT_EQ(mkfifo(path("FIFO.CFG").c_str(), 0600), 0);
  const struct {
    const char* name;
    const char* typed;  // nullptr: the terminal hangs up
    int signal_number;
  } cases[] = {
      {"Ctrl-C", "\x03", SIGINT},
      {"Ctrl-\\", "\x1c", SIGQUIT},
      {"a hangup", nullptr, SIGHUP},
  };
  for (const auto& c : cases) {
    child_process child = start_child(zeph_with({"--check", "FIFO.CFG"}),
                                      directory_, on_terminal());
    EXPECT_TRUE(wait_until_sleeping(child, 10)) << c.name;
    if (c.typed != nullptr) {
      send_input(child, c.typed);
    } else {
      hang_up(child);
    }
    EXPECT_LT(seconds_to_end(child), at_once) << c.name;
    child_result result = finish_child(child, 5);
    EXPECT_EQ(result.signal, c.signal_number) << c.name;
    // As at the end of a dialog, the shell's prompt goes below.
    if (c.typed != nullptr) {
      EXPECT_BYTES_EQ(without_runner_line(result.output), "\n") << c.name;
    }
  }
}

TEST_F(ZephTest, ADeviceIsToldAsADeviceNotRead) {
  if (as_windows_program()) GTEST_SKIP() << "POSIX devices";
  for (const char* device :
       {"/dev/zero", "/dev/urandom", "/dev/null", "/dev/tty"}) {
    for (const char* command : {"--check", "--answers"}) {
      child_result result =
          run_child(zeph_with({command, device}), "", directory_, 5);
      EXPECT_FALSE(result.timed_out) << command << " " << device;
      EXPECT_EQ(result.status, 1) << command << " " << device;
      EXPECT_EQ(result.output, "") << command << " " << device;
      EXPECT_BYTES_EQ(result.error,
                      "zeph: "s + device + ": a device name, not a file\n")
          << command << " " << device;
    }
  }
}

TEST_F(ZephTest, InjectedFaultsInTheReadsOfTheFileAreToldAsThemselves) {
  if (!interposer_applies()) GTEST_SKIP() << no_interposer;
  write_file("V.CFG", example_file);
  // An error in the first block, then a line that runs into the second.
  write_file("L.CFG", "SYSTEM      = WILDCAT9\r\n" + std::string(70000, 'x'));
  const std::string answers =
      run_child(zeph_with({"--answers", "V.CFG"}), "", directory_).output;
  ASSERT_NE(answers, "");
  const struct {
    const char* name;
    const char* faults;
    std::vector<std::string> arguments;
    int status;
    std::string output;
    std::string error;
  } cases[] = {
      {"--check, the first read",
       "read,EIO,name=V.CFG",
       {"--check", "V.CFG"},
       1,
       "",
       "zeph: V.CFG: Input/output error\n"},
      {"--answers, the first read",
       "read,EIO,name=V.CFG",
       {"--answers", "V.CFG"},
       1,
       "",
       "zeph: V.CFG: Input/output error\n"},
      {"--check, a read after a block whose lines were told",
       "read,EIO,after=1,name=L.CFG",
       {"--check", "L.CFG"},
       1,
       "",
       "L.CFG:1: error: SYSTEM is WILDCAT2 or WILDCAT3, not 'WILDCAT9'\n"
       "zeph: L.CFG: Input/output error\n"},
      {"--answers, the rewind for the second read",
       "lseek,EIO,name=V.CFG",
       {"--answers", "V.CFG"},
       1,
       "",
       "zeph: V.CFG: cannot be read a second time, as a pipe cannot\n"},
      {"--check, a read that an interrupt cut, tried again",
       "read,EINTR,times=1,name=V.CFG",
       {"--check", "V.CFG"},
       0,
       "",
       ""},
      // The check's two reads go through: the second read's first is cut.
      {"--answers, the second read cut by an interrupt, tried again",
       "read,EINTR,after=2,times=1,name=V.CFG",
       {"--answers", "V.CFG"},
       0,
       answers,
       ""},
  };
  for (const auto& c : cases) {
    child_result result =
        run_with_faults(directory_, c.faults, "", c.arguments);
    EXPECT_EQ(result.status, c.status) << c.name;
    EXPECT_BYTES_EQ(result.output, c.output) << c.name;
    EXPECT_BYTES_EQ(result.error, c.error) << c.name;
  }
}

TEST_F(ZephTest, UnderWineCtrlCCutsTheReadOfALongFile) {
  if (!as_windows_program()) GTEST_SKIP() << "needs ZEPH_RUNNER=wine";
  write_file("LONG.CFG", "NO KEY HERE\r\n");
  std::filesystem::resize_file(path("LONG.CFG"), std::uintmax_t{1} << 30);
  child_process child = start_child(zeph_with({"--check", "LONG.CFG"}),
                                    directory_, on_terminal());
  ASSERT_TRUE(wait_for_output(child, "LONG.CFG:1: error: unknown key 'NO'", 30))
      << child.output_text;
  send_input(child, "\x03");
  EXPECT_LT(seconds_to_end(child), at_once);
  child_result result = finish_child(child, 5);
  // 0xC000013A, the status of a program that Ctrl-C ended, in the eight bits
  // of a POSIX exit status.
  EXPECT_EQ(result.status, 0x3a);
  EXPECT_EQ(result.output.find("LONG.CFG:2:"), std::string::npos)
      << result.output;
}

}  // namespace
}  // namespace end_to_end
