// Standard input and output, the wait and interrupts on POSIX systems.
//
// SIGINT, SIGTERM and SIGHUP are blocked except while the program waits
// (pselect with the mask that lets them through), so that an interrupt is
// seen exactly when the program waits for input or in the pause, and can
// never slip in between a check and a read that would then block for good.
#include <errno.h>
#include <signal.h>
#include <sys/select.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "console/system.h"

namespace {

// Output queued for standard output: written out when it is full, before the
// program waits, and at the end, so that answers piped in meet large writes.
char output_queue[1 << 16];
// Bytes of output_queue in use.
std::size_t output_used = 0;
// The interrupt that arrived, or 0.
volatile sig_atomic_t received_signal = 0;
// The signal mask while the program waits: the blocked interrupts let through.
sigset_t waiting_mask;

constexpr int interrupt_signals[] = {SIGINT, SIGTERM, SIGHUP};

void note_interrupt(int signal_number) { received_signal = signal_number; }

void write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t written = write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    // Nobody can be told that standard output failed; the dialog goes on.
    if (written <= 0) return;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

enum class wait_result { ready, not_yet, interrupted };

// Waits until standard input can be read without blocking; a null timeout
// waits as long as it takes.
wait_result wait_for_input(const timespec* timeout) {
  for (;;) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(STDIN_FILENO, &readable);
    int result = pselect(STDIN_FILENO + 1, &readable, nullptr, nullptr, timeout,
                         &waiting_mask);
    if (received_signal != 0) return wait_result::interrupted;
    if (result > 0) return wait_result::ready;
    if (result == 0) return wait_result::not_yet;
    // A closed or broken standard input is left to read() to report.
    if (errno != EINTR) return wait_result::ready;
  }
}

timespec now() {
  timespec time{};
  clock_gettime(CLOCK_MONOTONIC, &time);
  return time;
}

}  // namespace

void system_start() {
  output_used = 0;
  received_signal = 0;
  struct sigaction action {};
  action.sa_handler = note_interrupt;
  sigemptyset(&action.sa_mask);
  sigset_t interrupts;
  sigemptyset(&interrupts);
  for (int signal_number : interrupt_signals) {
    struct sigaction previous {};
    sigaction(signal_number, nullptr, &previous);
    // A signal ignored by whoever started us (nohup, a background job)
    // stays ignored.
    if (previous.sa_handler == SIG_IGN) continue;
    sigaction(signal_number, &action, nullptr);
    sigaddset(&interrupts, signal_number);
  }
  sigprocmask(SIG_BLOCK, &interrupts, &waiting_mask);
  // When the reader of our output goes away ("zeph < answers | head"), the
  // dialog must still finish the file: a failed write is only a failed write.
  signal(SIGPIPE, SIG_IGN);
  for (int signal_number : interrupt_signals) {
    if (sigismember(&interrupts, signal_number) == 1) {
      sigdelset(&waiting_mask, signal_number);
    }
  }
}

long system_read_input(char* buffer, std::size_t capacity) {
  const timespec no_time{};
  wait_result waited = wait_for_input(&no_time);
  if (waited == wait_result::not_yet) {
    // The operator must see the whole question before we wait for the answer.
    system_flush_output();
    waited = wait_for_input(nullptr);
  }
  if (waited == wait_result::interrupted) return -1;
  for (;;) {
    ssize_t count = read(STDIN_FILENO, buffer, capacity);
    if (count >= 0) return static_cast<long>(count);
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // Standard input was handed to us non-blocking: wait properly.
      system_flush_output();
      if (wait_for_input(nullptr) == wait_result::interrupted) return -1;
      continue;
    }
    return 0;
  }
}

void system_write_output(const char* text, std::size_t length) {
  if (length > sizeof output_queue - output_used) {
    system_flush_output();
    if (length > sizeof output_queue) {
      write_all(STDOUT_FILENO, text, length);
      return;
    }
  }
  std::memcpy(output_queue + output_used, text, length);
  output_used += length;
}

void system_flush_output() {
  write_all(STDOUT_FILENO, output_queue, output_used);
  output_used = 0;
}

void system_write_error(const char* text) {
  write_all(STDERR_FILENO, text, std::strlen(text));
}

bool system_wait_one_second() {
  timespec deadline = now();
  deadline.tv_sec += 1;
  for (;;) {
    if (received_signal != 0) return false;
    timespec current = now();
    timespec remaining{deadline.tv_sec - current.tv_sec,
                       deadline.tv_nsec - current.tv_nsec};
    if (remaining.tv_nsec < 0) {
      remaining.tv_sec -= 1;
      remaining.tv_nsec += 1000000000L;
    }
    if (remaining.tv_sec < 0) return true;
    pselect(0, nullptr, nullptr, nullptr, &remaining, &waiting_mask);
  }
}

void system_exit(int status) {
  system_flush_output();
  std::exit(status);
}

void system_exit_by_interrupt() {
  system_flush_output();
  int signal_number = received_signal;
  signal(signal_number, SIG_DFL);
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, signal_number);
  sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
  raise(signal_number);
  // Only reached if the signal could not end us.
  _exit(128 + signal_number);
}
