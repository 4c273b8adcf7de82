// Runs the built program as a child process for the end-to-end tests: its
// standard input, output and error are pipes, or a pseudo-terminal, and the
// tests can start it in the states that a shell or a terminal leaves a
// program in (descriptors closed, signals ignored or blocked, a non-blocking
// output, a file size limit, no /dev/null), signal it, stop it and hang its
// terminal up.
//
// POSIX only (fork, openpty, poll, kill); wait_until_sleeping reads Linux's
// /proc. Every system call that can fail is checked: a child that could not
// be started fails the test and comes back with pid -1, which the other
// calls here take as a child that has ended.
#ifndef ZEPH_TESTING_CHILD_PROCESS_H_
#define ZEPH_TESTING_CHILD_PROCESS_H_

#include <sys/types.h>
#include <termios.h>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// How the child starts.
struct child_options {
  // The larger members first and the flags after them, so that nothing is
  // padded.

  // On a terminal: what a previous program left changed in that mode
  // (stty raw -echo, say), before this one starts.
  std::function<void(termios&)> left_mode;
  // The child's TERM; nullptr leaves it unset.
  const char* term = "xterm";
  // When not empty, standard input is this file instead of a pipe.
  std::string input_file;
  // Signals set to SIG_IGN in the child before exec, as nohup does.
  std::vector<int> ignored_signals;
  // Signals blocked in the child's signal mask before exec, as some service
  // managers and wrappers leave them.
  std::vector<int> blocked_signals;
  // Variables set in the child's environment, each "NAME=value", in place
  // of the test's own of that name.
  std::vector<std::string> environment;
  // When not 0, the largest file the child may write (setrlimit's
  // RLIMIT_FSIZE, as "ulimit -f" sets it), in bytes.
  unsigned long file_size_limit = 0;
  // On a terminal: its width in columns.
  unsigned short columns = 80;
  // Standard input, output and error on a pseudo-terminal that reads lines
  // (canonical mode, with Ctrl-C and Ctrl-D) but neither echoes the typing
  // nor turns the program's "\n" into "\r\n": the output is the program's
  // own bytes, and stdout and stderr are one stream.
  bool terminal = false;
  // That terminal not the child's controlling one: its hangup then sends no
  // SIGHUP, and the program learns of it only from its reads.
  bool terminal_not_controlling = false;
  // On a terminal: the program runs as a shell's job does, in a process
  // group of its own that holds the terminal, under a parent in the
  // terminal's session, so that SIGTSTP can stop it (a terminal's only
  // process group is never stopped by it).
  bool job_control = false;
  // On a terminal: standard output a pipe instead, full before the program
  // starts and never read, as a pager that hangs leaves it: every write to
  // it waits.
  bool full_output = false;
  // The input file opened for writing only, which no read can take.
  bool input_write_only = false;
  // Standard output or error closed in the child before exec (">&-").
  bool close_output = false;
  bool close_error = false;
  // Standard output a pipe with O_NONBLOCK set, as some programs leave the
  // pipe they hand on.
  bool nonblocking_output = false;
  // The child in a mount namespace of its own with an empty /dev, as in a
  // bare chroot or container: no /dev/null. See can_hide_devices().
  bool no_devices = false;
};

struct child_process {
  pid_t pid = -1;
  // The program itself when it runs as a job under pid, else -1; signals go
  // to it.
  pid_t program = -1;
  int input = -1;   // write end of the child's standard input
  int output = -1;  // read end of its standard output (the terminal's, on a
                    // pty)
  int error = -1;   // read end of its standard error (-1 on a pty)
  int unread = -1;  // read end of the full_output pipe, never read
  std::string output_text;
  std::string error_text;
  // At most this many bytes are taken in one read of the output: a small
  // value makes a slow reader.
  std::size_t read_size = 65536;
  // Where type_at_terminal's typing was echoed in output_text, and what.
  std::vector<std::pair<std::size_t, std::string>> echoes;
  // Set once the child has been waited for.
  bool ended = false;
  int wait_status = 0;
};

// How a child ended.
struct child_result {
  std::string output;
  std::string error;
  int status = -1;  // exit status, or -1 when a signal ended it
  int signal = 0;   // the signal that ended it, or 0
  bool timed_out = false;
};

// Returns true when a child can be given a mount namespace of its own
// (child_options::no_devices): root, or a kernel that lets users make one.
bool can_hide_devices();

// Returns the time on a clock that only moves forward, in seconds.
double seconds_now();

// Starts command with directory as its working directory.
child_process start_child(const std::vector<std::string>& command,
                          const std::string& directory,
                          const child_options& options = {});

// Writes text to the child's standard input, reading its output meanwhile.
void send_input(child_process& child, const std::string& text);

// Returns the mode that a terminal child starts in, before left_mode:
// canonical lines with Ctrl-C and Ctrl-D, no echo, no output processing.
termios line_mode_for_test();

// Types text at the child's terminal as an operator does, a line at a time
// (a line ends at a line feed or a Ctrl-D), each once the child waits for it
// with all it wrote before read, so that the terminal's echo of each line
// lands at a known place in the output. Stops when the child ends.
void type_at_terminal(child_process& child, const std::string& text);

// Returns output, the child's output on a terminal, without the echoes of
// what type_at_terminal typed; fails the test where an echo is not where it
// was expected.
std::string without_echoes(const child_process& child,
                           const std::string& output);

// Reads the mode of the child's terminal, which outlives the child for as
// long as the test holds its controlling side. Returns false when it cannot.
bool read_terminal_mode(const child_process& child, termios* mode);

// Closes the child's standard input.
void close_input(child_process& child);

// Closes the controlling side of the child's pseudo-terminal, as a terminal
// window that is closed does: the terminal hangs up.
void hang_up(child_process& child);

// Gives the child's terminal a width of columns, as a window that is made
// wider or narrower does; the terminal sends SIGWINCH.
void resize_terminal(const child_process& child, unsigned short columns);

// With job_control: takes the terminal from the job, as a shell does when
// the job stops or goes on in the background (bg); the job is not told.
void take_terminal_from_job(const child_process& child);

// With job_control: gives the terminal back to the job and continues it, as
// fg does.
void bring_job_to_foreground(const child_process& child);

// Sends signal_number to the child.
void send_signal(const child_process& child, int signal_number);

// Reads the child's output until it contains text; false when the child
// ended or seconds passed first.
bool wait_for_output(child_process& child, const std::string& text,
                     double seconds);

// Reads the child's output until its standard error contains text; false
// when the child ended or seconds passed first.
bool wait_for_error_output(child_process& child, const std::string& text,
                           double seconds);

// Reads the child's output until it holds at least bytes; false when the
// child ended or seconds passed first.
bool wait_for_output_size(child_process& child, std::size_t bytes,
                          double seconds);

// Waits until the child sleeps in a blocking call (Linux's /proc tells;
// elsewhere this waits a tenth of a second). Reads no output. Returns false
// when the child ended or seconds passed first.
bool wait_until_sleeping(const child_process& child, double seconds);

// Waits until the child has stopped (after SIGSTOP). Reads no output.
bool wait_until_stopped(child_process& child, double seconds);

// Waits until the child ends, without reading its output. Returns false when
// seconds passed first; the child is left running then.
bool wait_for_end(child_process& child, double seconds);

// Reads all the child's output until it ends (killing it after seconds) and
// returns how it ended.
child_result finish_child(child_process& child, double seconds);

// Runs command in directory with input on its standard input.
child_result run_child(const std::vector<std::string>& command,
                       const std::string& input, const std::string& directory,
                       double seconds = 60);

#endif  // ZEPH_TESTING_CHILD_PROCESS_H_
