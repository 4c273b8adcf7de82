#include "testing/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

double seconds_now() {
  timespec time{};
  clock_gettime(CLOCK_MONOTONIC, &time);
  return static_cast<double>(time.tv_sec) +
         static_cast<double>(time.tv_nsec) / 1e9;
}

namespace {

[[noreturn]] void exec_command(const std::vector<std::string>& command,
                               const std::string& directory) {
  // The tests ignore SIGPIPE; the program must start as a shell starts it.
  signal(SIGPIPE, SIG_DFL);
  if (chdir(directory.c_str()) != 0) _exit(126);
  std::vector<char*> arguments;
  arguments.reserve(command.size() + 1);
  std::transform(
      command.begin(), command.end(), std::back_inserter(arguments),
      [](const std::string& word) { return const_cast<char*>(word.c_str()); });
  arguments.push_back(nullptr);
  execvp(arguments[0], arguments.data());
  _exit(127);
}

// Reads what is ready on the child's output and error, waiting at most
// timeout_ms. Returns false when both are closed.
bool pump(child_process& child, int timeout_ms) {
  pollfd fds[2];
  int count = 0;
  for (int fd : {child.output, child.error}) {
    if (fd >= 0) fds[count++] = pollfd{fd, POLLIN, 0};
  }
  if (count == 0) return false;
  if (poll(fds, static_cast<nfds_t>(count), timeout_ms) <= 0) return true;
  for (int i = 0; i < count; ++i) {
    if (fds[i].revents == 0) continue;
    char buffer[65536];
    ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
    bool is_output = fds[i].fd == child.output;
    if (got > 0) {
      (is_output ? child.output_text : child.error_text).append(buffer, got);
    } else {
      close(fds[i].fd);
      (is_output ? child.output : child.error) = -1;
    }
  }
  return true;
}

}  // namespace

child_process start_child(const std::vector<std::string>& command,
                          const std::string& directory, bool terminal) {
  signal(SIGPIPE, SIG_IGN);
  child_process child;
  if (terminal) {
    termios raw{};
    cfmakeraw(&raw);
    winsize size{24, 80, 0, 0};
    int controller = -1;
    child.pid = forkpty(&controller, nullptr, &raw, &size);
    if (child.pid == 0) exec_command(command, directory);
    child.input = dup(controller);
    child.output = controller;
    return child;
  }
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) std::abort();
  child.pid = fork();
  if (child.pid == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    exec_command(command, directory);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  child.input = in[1];
  child.output = out[0];
  child.error = err[0];
  return child;
}

void send_input(child_process& child, const std::string& text) {
  std::size_t sent = 0;
  while (sent < text.size() && child.input >= 0) {
    pollfd fd{child.input, POLLOUT, 0};
    poll(&fd, 1, 100);
    if (fd.revents & (POLLERR | POLLHUP)) break;
    if (fd.revents & POLLOUT) {
      ssize_t written =
          write(child.input, text.data() + sent, text.size() - sent);
      if (written < 0) break;
      sent += static_cast<std::size_t>(written);
    }
    // Keep the child's output flowing, so that neither side blocks.
    pump(child, 0);
  }
}

void close_input(child_process& child) {
  if (child.input >= 0) close(child.input);
  child.input = -1;
}

bool wait_for_output(child_process& child, const std::string& text,
                     double seconds) {
  double deadline = seconds_now() + seconds;
  while (child.output_text.find(text) == std::string::npos) {
    if (seconds_now() > deadline || !pump(child, 50)) return false;
  }
  return true;
}

child_result finish_child(child_process& child, double seconds) {
  child_result result;
  double deadline = seconds_now() + seconds;
  int status = 0;
  for (;;) {
    pump(child, 20);
    if (waitpid(child.pid, &status, WNOHANG) == child.pid) break;
    if (seconds_now() > deadline) {
      result.timed_out = true;
      kill(child.pid, SIGKILL);
      waitpid(child.pid, &status, 0);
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
  result.output = child.output_text;
  result.error = child.error_text;
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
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
