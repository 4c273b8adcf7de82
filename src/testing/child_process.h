// Runs the built program as a child process for the end-to-end tests: its
// standard input, output and error are pipes, or a pseudo-terminal.
#ifndef ZEPH_TESTING_CHILD_PROCESS_H_
#define ZEPH_TESTING_CHILD_PROCESS_H_

#include <sys/types.h>

#include <string>
#include <vector>

struct child_process {
  pid_t pid = -1;
  int input = -1;  // write end of the child's standard input
  int output =
      -1;          // read end of its standard output (the terminal's, on a pty)
  int error = -1;  // read end of its standard error (-1 on a pty)
  std::string output_text;
  std::string error_text;
};

// How a child ended.
struct child_result {
  std::string output;
  std::string error;
  int status = -1;  // exit status, or -1 when a signal ended it
  int signal = 0;   // the signal that ended it, or 0
  bool timed_out = false;
};

// Returns the time on a clock that only moves forward, in seconds.
double seconds_now();

// Starts command with directory as its working directory. With terminal set,
// the child's standard input and output are a raw pseudo-terminal.
child_process start_child(const std::vector<std::string>& command,
                          const std::string& directory, bool terminal = false);

// Writes text to the child's standard input.
void send_input(child_process& child, const std::string& text);

// Closes the child's standard input.
void close_input(child_process& child);

// Reads the child's output until it contains text; false when the child
// ended or seconds passed first.
bool wait_for_output(child_process& child, const std::string& text,
                     double seconds);

// Reads all the child's output until it ends (killing it after seconds) and
// returns how it ended.
child_result finish_child(child_process& child, double seconds);

// Runs command in directory with input on its standard input.
child_result run_child(const std::vector<std::string>& command,
                       const std::string& input, const std::string& directory,
                       double seconds = 60);

#endif  // ZEPH_TESTING_CHILD_PROCESS_H_
