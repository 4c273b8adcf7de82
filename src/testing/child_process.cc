#include "testing/child_process.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

double seconds_now() {
  timespec time{};
  clock_gettime(CLOCK_MONOTONIC, &time);
  return static_cast<double>(time.tv_sec) +
         static_cast<double>(time.tv_nsec) / 1e9;
}

namespace {

// What the child does between fork and exec, each a step that can fail.
enum class start_step {
  terminal,
  descriptors,
  directory,
  input_file,
  limits,
  exec
};

const char* step_name(start_step step) {
  switch (step) {
    case start_step::terminal:
      return "set up its terminal";
    case start_step::descriptors:
      return "set up its standard descriptors";
    case start_step::directory:
      return "enter its directory";
    case start_step::input_file:
      return "open its input file";
    case start_step::limits:
      return "set its signal mask, limits or mounts";
    case start_step::exec:
      return "run its program";
  }
  return "start";
}

// What a child that could not start sends back before it exits.
struct start_failure {
  start_step step;
  int error;
};

// Everything the child needs after fork, made ready before it: between fork
// and exec only async-signal-safe calls are made, so nothing is allocated.
struct launch {
  std::vector<char*> arguments;
  const char* directory;
  const char* input_file;  // nullptr when standard input is a pipe
  const child_options* options;
  int report;  // write end of the pipe that start_failure goes through
  std::vector<char*> environment;
};

// Gives this process a mount namespace of its own in which /dev is an
// empty tmpfs. Returns false when it cannot.
bool hide_devices() {
  return unshare(CLONE_NEWNS) == 0 &&
         mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount("none", "/dev", "tmpfs", 0, nullptr) == 0;
}

// Makes a pipe, close-on-exec in this process, and fills it: its write end
// blocks at the next write. Returns false when it cannot.
bool make_full_pipe(int (&ends)[2]) {
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  static const char filling[4096] = {};
  while (write(ends[1], filling, sizeof filling) > 0) {
  }
  // Nothing more fits: now blocking, as a pipe that a program inherits is.
  return errno == EAGAIN && fcntl(ends[1], F_SETFL, 0) == 0;
}

[[noreturn]] void fail_in_child(const launch& plan, start_step step) {
  start_failure failure{step, errno};
  // Nobody could be told if this failed either.
  ssize_t ignored = write(plan.report, &failure, sizeof failure);
  static_cast<void>(ignored);
  _exit(127);
}

// Runs in the child once its descriptors 0 to 2 are the pipes or the
// terminal: puts it in the state options ask for and runs the program.
[[noreturn]] void become_command(const launch& plan) {
  // The tests ignore SIGPIPE; the program must start as a shell starts it,
  // with only the signals that the test asks for ignored.
  signal(SIGPIPE, SIG_DFL);
  for (int signal_number : plan.options->ignored_signals) {
    signal(signal_number, SIG_IGN);
  }
  sigset_t blocked;
  sigemptyset(&blocked);
  for (int signal_number : plan.options->blocked_signals) {
    sigaddset(&blocked, signal_number);
  }
  if (sigprocmask(SIG_BLOCK, &blocked, nullptr) != 0) {
    fail_in_child(plan, start_step::limits);
  }
  // No test wants the core that a SIGQUIT or SIGXCPU would leave.
  rlimit no_core{0, 0};
  if (setrlimit(RLIMIT_CORE, &no_core) != 0) {
    fail_in_child(plan, start_step::limits);
  }
  if (plan.options->file_size_limit != 0) {
    rlimit limit{plan.options->file_size_limit, plan.options->file_size_limit};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
      fail_in_child(plan, start_step::limits);
    }
  }
  if (plan.options->no_devices && !hide_devices()) {
    fail_in_child(plan, start_step::limits);
  }
  if (chdir(plan.directory) != 0) fail_in_child(plan, start_step::directory);
  if (plan.input_file != nullptr) {
    int fd = open(plan.input_file,
                  plan.options->input_write_only ? O_WRONLY : O_RDONLY);
    if (fd < 0) fail_in_child(plan, start_step::input_file);
    if (dup2(fd, STDIN_FILENO) < 0) fail_in_child(plan, start_step::input_file);
    close(fd);
  }
  if (plan.options->close_output) close(STDOUT_FILENO);
  if (plan.options->close_error) close(STDERR_FILENO);
  execvpe(plan.arguments[0], plan.arguments.data(), plan.environment.data());
  fail_in_child(plan, start_step::exec);
}

// The job's process group, in the process that runs it as a shell would.
volatile pid_t job_group = 0;

// At SIGUSR1, the terminal taken from the job, as a shell takes it back when
// its job stops or goes on in the background.
void take_terminal(int) { tcsetpgrp(STDIN_FILENO, getpgrp()); }

// At SIGUSR2, the terminal given back to the job and the job continued, as
// fg does.
void give_terminal(int) {
  tcsetpgrp(STDIN_FILENO, job_group);
  kill(-job_group, SIGCONT);
}

// Runs in the child that forkpty made, the terminal's session leader: starts
// the program as a shell starts a job, in a process group of its own that
// holds the terminal, then waits for it and ends as it ended. Meanwhile it
// takes the terminal and gives it back at a test's word, as a shell does.
[[noreturn]] void run_as_job(const launch& plan) {
  // Before the fork, so that no word from the test can come too early; the
  // program's exec puts both back to their default.
  signal(SIGUSR1, take_terminal);
  signal(SIGUSR2, give_terminal);
  pid_t program = fork();
  if (program < 0) fail_in_child(plan, start_step::terminal);
  if (program == 0) {
    if (setpgid(0, 0) != 0) fail_in_child(plan, start_step::terminal);
    // Out of the foreground until this call, which SIGTTOU would stop.
    signal(SIGTTOU, SIG_IGN);
    if (tcsetpgrp(STDIN_FILENO, getpgrp()) != 0) {
      fail_in_child(plan, start_step::terminal);
    }
    signal(SIGTTOU, SIG_DFL);
    become_command(plan);
  }
  job_group = program;
  // A shell out of the foreground sets the terminal's foreground unstopped.
  signal(SIGTTOU, SIG_IGN);
  // The program's exec, or its failure, is what the test waits for.
  close(plan.report);
  int status = 0;
  while (waitpid(program, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status)) {
    signal(WTERMSIG(status), SIG_DFL);
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_UNBLOCK, &all, nullptr);
    raise(WTERMSIG(status));
  }
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 127);
}

// Returns the terminal mode that child_options::terminal describes.
termios line_mode() {
  termios mode{};
  cfmakeraw(&mode);
  mode.c_lflag |= ICANON | ISIG;
  mode.c_cc[VINTR] = 0x03;   // Ctrl-C
  mode.c_cc[VQUIT] = 0x1c;   // Ctrl-backslash
  mode.c_cc[VERASE] = 0x7f;  // Backspace
  mode.c_cc[VKILL] = 0x15;   // Ctrl-U
  mode.c_cc[VEOF] = 0x04;    // Ctrl-D
  mode.c_cc[VSUSP] = 0x1a;   // Ctrl-Z
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  cfsetispeed(&mode, B38400);
  cfsetospeed(&mode, B38400);
  return mode;
}

// Returns the mode that child_options::terminal describes, with what
// left_mode changes in it.
termios terminal_mode(const child_options& options) {
  termios mode = line_mode();
  if (options.left_mode) options.left_mode(mode);
  return mode;
}

void close_fd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// Waits for the child to exec and returns true, or reaps a child that could
// not and returns false after failing the test.
bool started(child_process& child, int report, const std::string& program) {
  start_failure failure{};
  ssize_t got = 0;
  do {
    got = read(report, &failure, sizeof failure);
  } while (got < 0 && errno == EINTR);
  close(report);
  if (got == 0) return true;  // closed by the exec
  if (got == static_cast<ssize_t>(sizeof failure)) {
    ADD_FAILURE() << "the child could not " << step_name(failure.step) << " ("
                  << program << "): " << std::strerror(failure.error);
  } else {
    ADD_FAILURE() << "no word from the child starting " << program;
  }
  int status = 0;
  waitpid(child.pid, &status, 0);
  child.pid = -1;
  return false;
}

// Takes the status that waitpid gave.
void record_end(child_process& child, int status) {
  child.ended = true;
  child.wait_status = status;
}

// Reaps the child if it has ended. Returns true when it has.
bool reap(child_process& child) {
  if (child.ended || child.pid <= 0) return true;
  int status = 0;
  pid_t got = waitpid(child.pid, &status, WNOHANG);
  if (got == child.pid) {
    record_end(child, status);
    return true;
  }
  if (got < 0 && errno != EINTR) {
    ADD_FAILURE() << "waitpid: " << std::strerror(errno);
    record_end(child, 0);
    return true;
  }
  return false;
}

// Reads what is ready on the child's output and error, waiting at most
// timeout_ms. Returns false when both are closed.
bool pump(child_process& child, int timeout_ms) {
  pollfd fds[2];
  int count = 0;
  for (int fd : {child.output, child.error}) {
    if (fd >= 0) fds[count++] = pollfd{fd, POLLIN, 0};
  }
  if (count == 0) {
    // Nothing to read: wait all the same, so that callers that loop on this
    // do not spin.
    poll(nullptr, 0, timeout_ms);
    return false;
  }
  if (poll(fds, static_cast<nfds_t>(count), timeout_ms) <= 0) return true;
  for (int i = 0; i < count; ++i) {
    if (fds[i].revents == 0) continue;
    char buffer[65536];
    ssize_t got =
        read(fds[i].fd, buffer, std::min(sizeof buffer, child.read_size));
    bool is_output = fds[i].fd == child.output;
    if (got > 0) {
      (is_output ? child.output_text : child.error_text).append(buffer, got);
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
      // The end, or EIO from a pseudo-terminal whose child side is closed.
      close_fd(is_output ? child.output : child.error);
    }
  }
  return true;
}

}  // namespace

bool can_hide_devices() {
  pid_t pid = fork();
  if (pid == 0) _exit(hide_devices() ? 0 : 1);
  if (pid < 0) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

child_process start_child(const std::vector<std::string>& command,
                          const std::string& directory,
                          const child_options& options) {
  signal(SIGPIPE, SIG_IGN);
  child_process child;
  if (command.empty()) {
    ADD_FAILURE() << "no command to start";
    return child;
  }
  launch plan{{}, directory.c_str(), nullptr, &options, -1, {}};
  std::transform(
      command.begin(), command.end(), std::back_inserter(plan.arguments),
      [](const std::string& word) { return const_cast<char*>(word.c_str()); });
  plan.arguments.push_back(nullptr);
  if (!options.input_file.empty()) plan.input_file = options.input_file.c_str();
  // The test's environment, with TERM and the others as the options say.
  std::vector<std::string> environment;
  auto replaced = [&options](const char* variable) {
    if (std::strncmp(variable, "TERM=", 5) == 0) return true;
    return std::any_of(options.environment.begin(), options.environment.end(),
                       [variable](const std::string& set) {
                         std::size_t name = set.find('=') + 1;
                         return std::strncmp(variable, set.c_str(), name) == 0;
                       });
  };
  for (char** variable = environ; *variable != nullptr; ++variable) {
    if (!replaced(*variable)) environment.emplace_back(*variable);
  }
  if (options.term != nullptr)
    environment.push_back(std::string("TERM=") + options.term);
  environment.insert(environment.end(), options.environment.begin(),
                     options.environment.end());
  for (std::string& variable : environment) {
    plan.environment.push_back(variable.data());
  }
  plan.environment.push_back(nullptr);

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe2: " << std::strerror(errno);
    return child;
  }
  plan.report = report[1];

  if (options.terminal) {
    termios mode = terminal_mode(options);
    winsize size{24, options.columns, 0, 0};
    int controller = -1;
    int device = -1;
    if (openpty(&controller, &device, nullptr, &mode, &size) != 0) {
      ADD_FAILURE() << "openpty: " << std::strerror(errno);
      close(report[0]);
      close(report[1]);
      return child;
    }
    int full[2] = {-1, -1};
    if (options.full_output && !make_full_pipe(full)) {
      ADD_FAILURE() << "a full pipe: " << std::strerror(errno);
    }
    child.pid = fork();
    if (child.pid == 0) {
      close(report[0]);
      close(controller);
      // A session of its own, as a terminal's shell gives it, and as a rule
      // the terminal as its controlling one.
      if (setsid() < 0 ||
          (!options.terminal_not_controlling &&
           ioctl(device, TIOCSCTTY, 0) != 0) ||
          dup2(device, STDIN_FILENO) < 0 || dup2(device, STDOUT_FILENO) < 0 ||
          dup2(device, STDERR_FILENO) < 0) {
        fail_in_child(plan, start_step::terminal);
      }
      if (full[1] >= 0 && dup2(full[1], STDOUT_FILENO) < 0) {
        fail_in_child(plan, start_step::terminal);
      }
      if (device > STDERR_FILENO) close(device);
      if (options.job_control) run_as_job(plan);
      become_command(plan);
    }
    int failure = errno;
    close(report[1]);
    close(device);
    close_fd(full[1]);
    child.unread = full[0];
    if (child.pid < 0) {
      ADD_FAILURE() << "fork: " << std::strerror(failure);
      close(report[0]);
      close(controller);
      return child;
    }
    // Later children must not hold this terminal open. Non-blocking, so
    // that a long paste never blocks in write() while the child waits to
    // write its output: send_input reads the output between writes.
    fcntl(controller, F_SETFD, FD_CLOEXEC);
    int status_flags = fcntl(controller, F_GETFL);
    if (status_flags == -1 ||
        fcntl(controller, F_SETFL, status_flags | O_NONBLOCK) != 0) {
      ADD_FAILURE() << "fcntl: " << std::strerror(errno);
    }
    child.output = controller;
    child.input = fcntl(controller, F_DUPFD_CLOEXEC, 0);
    if (child.input < 0) ADD_FAILURE() << "dup: " << std::strerror(errno);
    if (!started(child, report[0], command[0])) {
      close_fd(child.input);
      close_fd(child.output);
    } else if (options.job_control) {
      // The job's group, led by the program, holds the terminal.
      child.program = tcgetpgrp(controller);
      if (child.program <= 0) ADD_FAILURE() << "no job on the terminal";
    }
    return child;
  }

  // Each pipe is made only when the child's descriptor is to be one; all are
  // close-on-exec in this process, so that no later child inherits them and
  // keeps them open.
  int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
  bool made = (plan.input_file != nullptr || pipe2(in, O_CLOEXEC) == 0) &&
              (options.close_output || pipe2(out, O_CLOEXEC) == 0) &&
              (options.close_error || pipe2(err, O_CLOEXEC) == 0);
  if (made && options.nonblocking_output) {
    // On the write end: the child's descriptor shares its status flags.
    int flags = fcntl(out[1], F_GETFL);
    made = flags != -1 && fcntl(out[1], F_SETFL, flags | O_NONBLOCK) == 0;
  }
  if (made) child.pid = fork();
  if (child.pid == 0) {
    close(report[0]);
    // dup2 leaves the copies open across exec; the originals close there.
    if ((in[0] >= 0 && dup2(in[0], STDIN_FILENO) < 0) ||
        (out[1] >= 0 && dup2(out[1], STDOUT_FILENO) < 0) ||
        (err[1] >= 0 && dup2(err[1], STDERR_FILENO) < 0)) {
      fail_in_child(plan, start_step::descriptors);
    }
    become_command(plan);
  }
  int failure = errno;
  close(report[1]);
  close_fd(in[0]);
  close_fd(out[1]);
  close_fd(err[1]);
  child.input = in[1];
  child.output = out[0];
  child.error = err[0];
  if (!made || child.pid < 0) {
    ADD_FAILURE() << (made ? "fork: " : "pipe2 or fcntl: ")
                  << std::strerror(failure);
    child.pid = -1;
  }
  if (child.pid < 0 || !started(child, report[0], command[0])) {
    if (child.pid < 0) close(report[0]);
    close_fd(child.input);
    close_fd(child.output);
    close_fd(child.error);
  }
  return child;
}

void send_input(child_process& child, const std::string& text) {
  std::size_t sent = 0;
  while (sent < text.size() && child.input >= 0) {
    // A short wait: the child may be waiting for its output to be read.
    pollfd fd{child.input, POLLOUT, 0};
    poll(&fd, 1, 5);
    if (fd.revents & (POLLERR | POLLHUP)) break;
    if (fd.revents & POLLOUT) {
      ssize_t written =
          write(child.input, text.data() + sent, text.size() - sent);
      if (written < 0 && errno != EINTR && errno != EAGAIN) break;
      if (written > 0) sent += static_cast<std::size_t>(written);
    }
    // Keep the child's output flowing, so that neither side blocks.
    pump(child, 0);
  }
}

termios line_mode_for_test() { return line_mode(); }

namespace {

// Returns how many bytes process has taken by its reads so far (Linux's
// /proc tells), or -1 when that cannot be told.
long long bytes_read_by(pid_t process) {
  std::ifstream io("/proc/" + std::to_string(process) + "/io");
  std::string key;
  long long value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return -1;
}

// Waits until process has read at least bytes in all, as bytes_read_by
// counts them; without /proc to tell, a tenth of a second.
void wait_until_read(pid_t process, long long bytes, double seconds) {
  double deadline = seconds_now() + seconds;
  for (;;) {
    long long read = bytes_read_by(process);
    if (read < 0) {
      poll(nullptr, 0, 100);
      return;
    }
    if (read >= bytes || seconds_now() > deadline) return;
    poll(nullptr, 0, 2);
  }
}

}  // namespace

void type_at_terminal(child_process& child, const std::string& text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = text.find_first_of("\n\x04", begin);
    end = end == std::string::npos ? text.size() : end + 1;
    const std::string line = text.substr(begin, end - begin);
    begin = end;
    if (!wait_until_sleeping(child, 10)) return;
    // Asleep, it has written all it had to say before the read; what is on
    // its way through the terminal arrives within moments.
    std::size_t before = 0;
    do {
      before = child.output_text.size();
      pump(child, 10);
    } while (child.output_text.size() != before);
    std::string echo = line;
    // Ctrl-D ends the line unechoed.
    echo.erase(std::remove(echo.begin(), echo.end(), '\x04'), echo.end());
    child.echoes.emplace_back(before, echo);
    pid_t reader = child.program > 0 ? child.program : child.pid;
    long long read_before = bytes_read_by(reader);
    send_input(child, line);
    if (line.back() == '\n') {
      // Past its echo, the child has read the line and answers it.
      wait_for_output_size(child, before + echo.size() + 1, 10);
    } else if (read_before >= 0) {
      // Part of a line, handed over by Ctrl-D: nothing on the screen answers
      // it, so the wait is for the program's read to take it.
      wait_until_read(reader, read_before + static_cast<long long>(echo.size()),
                      10);
    } else {
      wait_for_output_size(child, before + echo.size(), 10);
      poll(nullptr, 0, 100);
    }
  }
}

std::string without_echoes(const child_process& child,
                           const std::string& output) {
  std::string screen = output;
  for (auto echo = child.echoes.rbegin(); echo != child.echoes.rend(); ++echo) {
    if (screen.compare(echo->first, echo->second.size(), echo->second) != 0) {
      ADD_FAILURE() << "the echo of \"" << echo->second << "\" is not at "
                    << echo->first;
      continue;
    }
    screen.erase(echo->first, echo->second.size());
  }
  return screen;
}

bool read_terminal_mode(const child_process& child, termios* mode) {
  // On Linux the controlling side reads the terminal's own mode.
  return child.output >= 0 && tcgetattr(child.output, mode) == 0;
}

void close_input(child_process& child) { close_fd(child.input); }

void hang_up(child_process& child) {
  // Both are the controlling side, one for writing and one for reading; the
  // terminal hangs up when the last of them closes.
  close_fd(child.input);
  close_fd(child.output);
}

void resize_terminal(const child_process& child, unsigned short columns) {
  winsize size{24, columns, 0, 0};
  if (ioctl(child.output, TIOCSWINSZ, &size) != 0) {
    ADD_FAILURE() << "TIOCSWINSZ: " << std::strerror(errno);
  }
}

namespace {

// Tells the process that runs the child as a job to take or give the
// terminal with signal_number, and waits until the terminal's foreground is
// group.
void move_terminal(const child_process& child, int signal_number, pid_t group) {
  if (child.program <= 0 || child.ended) {
    ADD_FAILURE() << "no job to move the terminal of";
    return;
  }
  if (kill(child.pid, signal_number) != 0) {
    ADD_FAILURE() << "kill: " << std::strerror(errno);
    return;
  }
  double deadline = seconds_now() + 10;
  while (tcgetpgrp(child.output) != group) {
    if (seconds_now() > deadline) {
      ADD_FAILURE() << "the terminal's foreground did not move";
      return;
    }
    poll(nullptr, 0, 2);
  }
}

}  // namespace

void take_terminal_from_job(const child_process& child) {
  move_terminal(child, SIGUSR1, child.pid);
}

void bring_job_to_foreground(const child_process& child) {
  move_terminal(child, SIGUSR2, child.program);
}

void send_signal(const child_process& child, int signal_number) {
  if (child.pid <= 0) {
    ADD_FAILURE() << "no child to send signal " << signal_number << " to";
    return;
  }
  if (child.ended) {
    ADD_FAILURE() << "the child ended before signal " << signal_number;
    return;
  }
  if (kill(child.program > 0 ? child.program : child.pid, signal_number) != 0) {
    ADD_FAILURE() << "kill: " << std::strerror(errno);
  }
}

bool wait_for_output(child_process& child, const std::string& text,
                     double seconds) {
  double deadline = seconds_now() + seconds;
  while (child.output_text.find(text) == std::string::npos) {
    if (seconds_now() > deadline || !pump(child, 50)) return false;
  }
  return true;
}

bool wait_for_error_output(child_process& child, const std::string& text,
                           double seconds) {
  double deadline = seconds_now() + seconds;
  while (child.error_text.find(text) == std::string::npos) {
    if (seconds_now() > deadline || !pump(child, 50)) return false;
  }
  return true;
}

bool wait_for_output_size(child_process& child, std::size_t bytes,
                          double seconds) {
  double deadline = seconds_now() + seconds;
  while (child.output_text.size() < bytes) {
    if (seconds_now() > deadline || !pump(child, 50)) return false;
  }
  return true;
}

namespace {

// Returns the state of the program's process as /proc tells it ('S' asleep,
// 'T' stopped, 'Z' ended...), '?' when it cannot be read, or 0 when there is
// no /proc to tell.
char process_state(const child_process& child) {
  pid_t pid = child.program > 0 ? child.program : child.pid;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  if (!stat) return std::ifstream("/proc/self/stat") ? '?' : 0;
  std::string line(std::istreambuf_iterator<char>(stat), {});
  // The state follows the program's name, which ends at the last ')'.
  std::size_t name_end = line.rfind(')');
  return name_end != std::string::npos && name_end + 2 < line.size()
             ? line[name_end + 2]
             : '?';
}

}  // namespace

bool wait_until_sleeping(const child_process& child, double seconds) {
  if (child.pid <= 0 || child.ended) return false;
  double deadline = seconds_now() + seconds;
  const std::string stat_path =
      "/proc/" + std::to_string(child.program > 0 ? child.program : child.pid) +
      "/stat";
  for (;;) {
    std::ifstream stat(stat_path);
    if (!stat) {
      if (std::ifstream("/proc/self/stat")) return false;  // it has ended
      poll(nullptr, 0, 100);                               // no /proc to tell
      return true;
    }
    std::string line(std::istreambuf_iterator<char>(stat), {});
    // The state follows the program's name, which ends at the last ')'.
    std::size_t name_end = line.rfind(')');
    char state = name_end != std::string::npos && name_end + 2 < line.size()
                     ? line[name_end + 2]
                     : '?';
    if (state == 'S') return true;
    if (state == 'Z' || state == 'X' || seconds_now() > deadline) return false;
    poll(nullptr, 0, 2);
  }
}

bool wait_until_stopped(child_process& child, double seconds) {
  double deadline = seconds_now() + seconds;
  if (child.program > 0) {
    // Not this process's child: only /proc can tell.
    for (;;) {
      char state = process_state(child);
      if (state == 'T') return true;
      if (state != 'S' && state != 'R' && state != 'D') return false;
      if (seconds_now() > deadline) return false;
      poll(nullptr, 0, 2);
    }
  }
  while (child.pid > 0 && !child.ended) {
    int status = 0;
    pid_t got = waitpid(child.pid, &status, WNOHANG | WUNTRACED);
    if (got == child.pid) {
      if (WIFSTOPPED(status)) return true;
      record_end(child, status);
      return false;
    }
    if (seconds_now() > deadline) return false;
    poll(nullptr, 0, 2);
  }
  return false;
}

bool wait_for_end(child_process& child, double seconds) {
  double deadline = seconds_now() + seconds;
  while (!reap(child)) {
    if (seconds_now() > deadline) return false;
    poll(nullptr, 0, 5);
  }
  return true;
}

child_result finish_child(child_process& child, double seconds) {
  child_result result;
  double deadline = seconds_now() + seconds;
  for (;;) {
    pump(child, 20);
    if (reap(child)) break;
    if (seconds_now() > deadline) {
      result.timed_out = true;
      kill(child.pid, SIGKILL);
      int status = 0;
      waitpid(child.pid, &status, 0);
      record_end(child, status);
      break;
    }
  }
  // What the child wrote just before it ended; a helper it left behind may
  // hold the pipes open, so this too has its deadline.
  double drain_deadline = seconds_now() + 5;
  while ((child.output >= 0 || child.error >= 0) &&
         seconds_now() < drain_deadline && pump(child, 50)) {
  }
  close_input(child);
  close_fd(child.output);
  close_fd(child.error);
  close_fd(child.unread);
  result.output = child.output_text;
  result.error = child.error_text;
  if (child.pid > 0) {
    int status = child.wait_status;
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  }
  return result;
}

child_result run_child(const std::vector<std::string>& command,
                       const std::string& input, const std::string& directory,
                       double seconds) {
  child_process child = start_child(command, directory);
  send_input(child, input);
  close_input(child);
  return finish_child(child, seconds);
}
