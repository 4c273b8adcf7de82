// Standard input and output, the wait and interrupts on POSIX systems.
//
// The interrupts are every signal whose default action ends a program and
// that comes from outside, at any moment: SIGINT, SIGTERM, SIGHUP, SIGQUIT,
// SIGUSR1, SIGUSR2, the timers' and limits' signals, SIGPOLL, SIGPWR and the
// real-time ones. Each ends the program as SIGTERM does, with whole lines
// in the file and the terminal's modes restored, and then by that same
// signal, so that the parent sees what it sent (SIGQUIT and SIGXCPU with
// their core dump). The faults that the program's own instructions raise
// (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT) keep their
// default: after one, nothing that the program holds can be trusted.
// SIGPIPE and SIGXFSZ are ignored, so that a failed write is a failed
// write.
//
// The interrupts are never blocked: their handler notes the first of them, and
// the reader looks at that note before it takes each answer. A blocking system
// call (a read, a write, a poll, an open, the pause) runs in a "blocking zone",
// which holds that one call and nothing after it: the handler of a signal that
// arrives there jumps out of the call with siglongjmp, and the zone is entered
// before the note is looked at, so a signal can arrive neither unseen before
// the call nor unanswered during it. The calls jumped out of are all
// async-signal-safe. One jumped out of in the moment after it returned may have
// done its work all the same: a read taken bytes, a write written some, an open
// opened its file. That is only ever after an interrupt, when the program takes
// no further answer, writes only what a file takes without a wait, and its end
// closes what was opened.
//
// SIGCONT (after a stop, on a terminal) never jumps, so that it can never
// throw away what a read took. It is blocked but in the terminal's wait for
// input, a ppoll() that unblocks it atomically: arriving there or before,
// it ends the wait, its handler notes it, and the reader asks the question
// again with what was typed of the line so far; one that a ppoll finding
// typing ready did not let through is let through right after it, before
// any of that typing is taken. SIGWINCH, where the program
// edits the line itself, is let through the same wait alone, so that the
// line is drawn again for the new width. SIGTSTP (Ctrl-Z) gives the
// terminal its own modes back for the stop, and the dialog's are set again
// after it; SIGTTIN, a read of the terminal in the background (after bg),
// stops the same way, and its read ends at the continue. The typing is handed
// up as the terminal gave it, UTF-8 bytes that console/typing.cc or the line
// editor decodes; the output to a terminal is turned from code page 437 into
// UTF-8 here.
#include "platform/system-posix.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "platform/system.h"
#include "platform/terminal_modes.h"
#include "text/code_page.h"

namespace {

// The first interrupt that arrived, or 0.
volatile sig_atomic_t received_signal = 0;
// 1 once SIGCONT arrived and the reader has not yet been told.
volatile sig_atomic_t continue_received = 0;
// 1 once SIGWINCH arrived and the reader has not yet been told.
volatile sig_atomic_t resize_received = 0;
// The signal mask of the terminal's wait for input: the program's own,
// SIGCONT and SIGWINCH let through.
sigset_t wait_mask;
// Which blocking zone the program is in: one of the zone_ constants.
volatile sig_atomic_t zone = 0;
// Where a signal in a blocking zone jumps to.
sigjmp_buf zone_exit;
// Whether standard input is a terminal.
bool input_terminal = false;
// Whether standard output is a terminal.
bool output_terminal = false;
// Whether the program reads the terminal's keys and edits the line itself.
bool reads_keys = false;
// The errno of the read of standard input that failed.
int input_error = 0;
// The errno of the first write of standard output that failed, or 0.
int output_error = 0;
// Whether SIGHUP ends the program: not when it was ignored at the start.
bool hangup_handled = false;
// The rows of the line being edited below the terminal's cursor.
volatile sig_atomic_t rows_below_cursor = 0;

constexpr sig_atomic_t zone_none = 0;
constexpr sig_atomic_t zone_blocking = 1;  // ended by an interrupt

constexpr int jumped_at_interrupt = 1;

// The interrupts but the real-time signals, whose numbers are known only
// when the program runs.
constexpr int fixed_interrupt_signals[] = {
    SIGINT,    SIGTERM, SIGHUP,    SIGQUIT, SIGUSR1,
    SIGUSR2,   SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
#ifdef SIGPOLL
    SIGPOLL,
#elif defined(SIGIO)
    SIGIO,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
// Every interrupt; filled at the start.
sigset_t interrupt_signals;

// Adds every interrupt to set.
void add_interrupts(sigset_t* set) {
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    if (sigismember(&interrupt_signals, signal_number) == 1) {
      sigaddset(set, signal_number);
    }
  }
}

void on_signal(int signal_number) {
  if (received_signal == 0) received_signal = signal_number;
  if (zone == zone_none) return;
  zone = zone_none;
  siglongjmp(zone_exit, jumped_at_interrupt);
}

void on_continue(int /*signal_number*/) {
  int saved_errno = errno;
  // Whoever had the terminal while the program was stopped may have changed
  // its modes.
  terminal_set_dialog_modes();
  continue_received = 1;
  errno = saved_errno;
}

void on_resize(int /*signal_number*/) { resize_received = 1; }

enum class zone_result { done, interrupted };

// Runs call, one blocking system call, in a blocking zone.
template <typename Call>
zone_result run_in_zone(const Call& call) {
  if (sigsetjmp(zone_exit, 1) == jumped_at_interrupt) {
    return zone_result::interrupted;
  }
  // Into the zone first, then the look: a signal in between jumps.
  zone = zone_blocking;
  if (received_signal != 0) {
    zone = zone_none;
    return zone_result::interrupted;
  }
  call();
  zone = zone_none;
  return zone_result::done;
}

// Opens /dev/null on fd when fd is closed.
void keep_open(int fd) {
  if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) return;
  int null_fd = open("/dev/null", O_RDWR);
  if (null_fd >= 0 && null_fd != fd) {
    dup2(null_fd, fd);
    close(null_fd);
  }
}

// Sets *mask to what a handler that runs alone blocks while it runs: every
// interrupt, the continue and the resize.
void set_alone_mask(sigset_t* mask) {
  sigemptyset(mask);
  add_interrupts(mask);
  sigaddset(mask, SIGCONT);
  sigaddset(mask, SIGWINCH);
}

void install_handler(int signal_number) {
  struct sigaction action {};
  action.sa_handler = on_signal;
  // One handler at a time: a jump out of a nested one is undefined.
  set_alone_mask(&action.sa_mask);
  // Calls outside the zones go on; those inside are jumped out of anyway.
  action.sa_flags = SA_RESTART;
  sigaction(signal_number, &action, nullptr);
}

void install_stop_handler(int signal_number);

// Writes the size bytes at text to fd in one write, when fd takes them now
// and only then: neither a stop nor the end that an interrupt asked for may
// wait for an output that nobody reads. Safe in a signal handler.
void write_if_ready(int fd, const char* text, std::size_t size) {
  pollfd output{fd, POLLOUT, 0};
  if (poll(&output, 1, 0) != 1 || (output.revents & POLLOUT) == 0) return;
  ssize_t ignored = write(fd, text, size);
  static_cast<void>(ignored);
}

// Writes count line breaks to standard output, as many as fit in a write of
// a few rows, when it takes them now (write_if_ready).
void write_line_breaks_now(sig_atomic_t count) {
  char breaks[64];
  std::size_t size = 0;
  while (size < sizeof breaks && static_cast<sig_atomic_t>(size) < count) {
    breaks[size++] = '\n';
  }
  if (size > 0) write_if_ready(STDOUT_FILENO, breaks, size);
}

// At SIGTSTP (Ctrl-Z), gives the operator back the terminal's own modes for
// the stop, stops as SIGTSTP does, and takes the dialog's again after the
// continue. Where the stop cannot happen (a group with no shell above it),
// the program goes on at once, as it would have. At SIGTTIN, a read of the
// terminal in the background (after bg), the same: the stop's default
// would leave the read to go on after fg in the modes of whoever had the
// terminal, the line not drawn again until a line was typed.
void on_stop(int signal_number) {
  int saved_errno = errno;
  // Down to the line's last row, where the shell's word about the stop
  // starts a row below it. A read in the background has nothing on the
  // screen of the one in the foreground to go down from.
  if (signal_number == SIGTSTP) {
    write_line_breaks_now(rows_below_cursor);
    rows_below_cursor = 0;
  }
  terminal_restore_modes();
  signal(signal_number, SIG_DFL);
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, signal_number);
  sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
  raise(signal_number);
  // Continued. SIGCONT, held back meanwhile, asks the question again once
  // this returns.
  sigprocmask(SIG_BLOCK, &just_this, nullptr);
  install_stop_handler(signal_number);
  terminal_set_dialog_modes();
  errno = saved_errno;
}

void install_stop_handler(int signal_number) {
  struct sigaction action {};
  action.sa_handler = on_stop;
  // No handler jumps out of this one.
  set_alone_mask(&action.sa_mask);
  // The read that SIGTTIN stopped ends at the continue, so that the reader
  // comes back to the wait, where SIGCONT draws the line again.
  action.sa_flags = signal_number == SIGTTIN ? 0 : SA_RESTART;
  sigaction(signal_number, &action, nullptr);
}

// Installs handler for signal_number, to end the terminal's wait for input:
// blocked but in that wait.
void install_wait_handler(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: it ends the wait it arrives in.
  action.sa_flags = 0;
  sigaction(signal_number, &action, nullptr);
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, signal_number);
  sigprocmask(SIG_BLOCK, &just_this, nullptr);
  sigdelset(&wait_mask, signal_number);
}

// Lets through a SIGCONT that is waiting, blocked: one that came while the
// program was stopped in a handler waits so, and a ppoll that finds typing
// ready returns without letting it through, so that what was typed would be
// taken before the line is drawn again.
void take_waiting_continue() {
  sigset_t waiting;
  if (sigpending(&waiting) != 0 || sigismember(&waiting, SIGCONT) != 1) return;
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, SIGCONT);
  sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
  sigprocmask(SIG_BLOCK, &just_this, nullptr);
}

// Waits until the terminal on standard input has typing, or ends, or a
// SIGCONT arrives. Returns false with *event set when there is nothing to
// read now.
bool wait_for_typing(input_event* event) {
  for (;;) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    int ready = 0;
    if (run_in_zone([&] { ready = ppoll(&input, 1, nullptr, &wait_mask); }) !=
        zone_result::done) {
      *event = input_event::interrupted;
      return false;
    }
    take_waiting_continue();
    if (continue_received != 0) {
      continue_received = 0;
      resize_received = 0;  // the continue draws the line afresh anyway
      *event = input_event::continued;
      return false;
    }
    if (resize_received != 0) {
      resize_received = 0;
      *event = input_event::resized;
      return false;
    }
    if (ready > 0) return true;
  }
}

bool ignored_at_start(int signal_number) {
  struct sigaction previous {};
  sigaction(signal_number, nullptr, &previous);
  return previous.sa_handler == SIG_IGN;
}

// Writes all of data to fd, whoever made it blocking or not. Returns false
// when an interrupt arrived first; a write that failed is given up, since
// nobody can be told of it.
bool write_all(int fd, const char* data, std::size_t size) {
  std::size_t written = 0;
  write_result result =
      write_fully(fd, data, size, write_kind::interruptible, &written);
  if (result == write_result::failed && fd == STDOUT_FILENO &&
      output_error == 0) {
    output_error = errno != 0 ? errno : EIO;
  }
  return result != write_result::interrupted;
}

// Returns true when the terminal on standard input has hung up.
bool hung_up() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  return poll(&input, 1, 0) == 1 && (input.revents & POLLHUP) != 0;
}

// Waits until the descriptor is ready for events (as poll() takes them).
// Returns false when an interrupt arrived first.
bool wait_for_descriptor(int fd, short events) {
  for (;;) {
    pollfd descriptor{fd, events, 0};
    int ready = 0;
    if (run_in_zone([&] { ready = poll(&descriptor, 1, -1); }) !=
        zone_result::done) {
      return false;
    }
    if (ready != 0 && !(ready < 0 && errno == EINTR)) return true;
  }
}

// Reads fd into buffer once, in a blocking zone. Returns false when an
// interrupt arrived first; else sets *count and *error to what read() gave.
bool read_in_zone(int fd, char* buffer, std::size_t capacity, ssize_t* count,
                  int* error) {
  return run_in_zone([&] {
           *count = read(fd, buffer, capacity);
           *error = errno;
         }) == zone_result::done;
}

// Reads the terminal on standard input: the wait comes first, where a
// SIGCONT can end it; the read then takes what is there, blocking or not.
// Sets *count and *error to what read() gave; returns false, with *event
// telling why, when the wait ended without typing.
bool read_terminal(char* buffer, std::size_t capacity, ssize_t* count,
                   int* error, input_event* event) {
  for (;;) {
    if (!wait_for_typing(event)) return false;
    if (!read_in_zone(STDIN_FILENO, buffer, capacity, count, error)) {
      *event = input_event::interrupted;
      return false;
    }
    // A read that a stop's handler ended, or that found the typing gone,
    // goes back to the wait, where the continue is told.
    if (*count >= 0 ||
        (*error != EINTR && *error != EAGAIN && *error != EWOULDBLOCK)) {
      return true;
    }
  }
}

// Sorts a read of standard input that gave no bytes. Returns 0 at the end
// of the input, or -1 with *event telling what else it was.
ssize_t end_or_failure(ssize_t count, int error, input_event* event) {
  // A terminal that hangs up ends the program as SIGHUP does, whichever of
  // the two the program sees first.
  if (input_terminal && hangup_handled && hung_up()) {
    if (received_signal == 0) received_signal = SIGHUP;
    *event = input_event::interrupted;
    return -1;
  }
  if (count == 0 || (input_terminal && hung_up())) return 0;
  // A directory, a descriptor open for writing only, an I/O error: not an
  // end that the answers came to.
  input_error = error;
  *event = input_event::failed;
  return -1;
}

// Reads standard input once into buffer. Returns the bytes read, 0 at its
// end, or -1 with *event telling why there is nothing.
ssize_t read_once(char* buffer, std::size_t capacity, input_event* event) {
  ssize_t count = 0;
  int error = 0;
  if (input_terminal) {
    if (!read_terminal(buffer, capacity, &count, &error, event)) return -1;
  } else {
    bool interrupted = false;
    count = read_interruptibly(STDIN_FILENO, buffer, capacity, &interrupted);
    error = errno;
    if (interrupted) {
      *event = input_event::interrupted;
      return -1;
    }
  }
  if (count > 0) return count;
  return end_or_failure(count, error, event);
}

timespec one_second_from_now() {
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += 1;
  return deadline;
}

}  // namespace

bool term_takes_sequences() {
  const char* term = std::getenv("TERM");
  return term != nullptr && term[0] != '\0' && std::strcmp(term, "dumb") != 0;
}

write_result write_fully(int fd, const char* data, std::size_t size,
                         write_kind kind, std::size_t* written) {
  *written = 0;
  while (*written < size) {
    ssize_t count = 0;
    int error = 0;
    auto write_rest = [&] {
      count = write(fd, data + *written, size - *written);
      error = errno;
    };
    if (kind == write_kind::never_blocks) {
      write_rest();
    } else if (run_in_zone(write_rest) != zone_result::done) {
      return write_result::interrupted;
    }
    errno = error;
    if (count > 0) {
      *written += static_cast<std::size_t>(count);
    } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!wait_for_descriptor(fd, POLLOUT)) return write_result::interrupted;
    } else if (count == 0 || errno != EINTR) {
      return write_result::failed;
    }
  }
  return write_result::done;
}

ssize_t read_interruptibly(int fd, char* buffer, std::size_t capacity,
                           bool* interrupted) {
  for (;;) {
    ssize_t count = 0;
    int error = 0;
    *interrupted = !read_in_zone(fd, buffer, capacity, &count, &error);
    if (*interrupted) return -1;
    if (count >= 0) return count;
    if (error == EAGAIN || error == EWOULDBLOCK) {
      // Whoever gave us the descriptor made it non-blocking.
      *interrupted = !wait_for_descriptor(fd, POLLIN);
      if (*interrupted) return -1;
    } else if (error != EINTR) {
      errno = error;
      return -1;
    }
  }
}

int open_interruptibly(const char* path, int flags, mode_t mode,
                       bool* interrupted) {
  for (;;) {
    int fd = -1;
    int error = 0;
    *interrupted = run_in_zone([&] {
                     fd = open(path, flags, mode);
                     error = errno;
                   }) != zone_result::done;
    if (*interrupted) return -1;
    if (fd >= 0 || error != EINTR) {
      errno = error;
      return fd;
    }
  }
}

void system_start() {
  // Before anything is opened, so that nothing opened can become one of them.
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) keep_open(fd);
  input_terminal = isatty(STDIN_FILENO) == 1;
  output_terminal = isatty(STDOUT_FILENO) == 1;
  received_signal = 0;
  // A parent may have blocked them (a service manager, a wrapper, a shell's
  // trap): then SIGTERM could never end the program, nor Ctrl-Z stop it.
  // Only the mask is undone; a signal that the parent set to be ignored
  // stays ignored, below.
  sigemptyset(&interrupt_signals);
  for (int signal_number : fixed_interrupt_signals) {
    sigaddset(&interrupt_signals, signal_number);
  }
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX;
       ++signal_number) {
    sigaddset(&interrupt_signals, signal_number);
  }
  sigset_t wanted = interrupt_signals;
  sigaddset(&wanted, SIGTSTP);
  sigaddset(&wanted, SIGCONT);
  sigprocmask(SIG_UNBLOCK, &wanted, nullptr);
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    if (sigismember(&interrupt_signals, signal_number) != 1) continue;
    // A signal ignored by whoever started us (nohup, a background job)
    // stays ignored.
    if (ignored_at_start(signal_number)) {
      sigdelset(&interrupt_signals, signal_number);
      continue;
    }
    install_handler(signal_number);
    if (signal_number == SIGHUP) hangup_handled = true;
  }
  reads_keys = input_terminal && output_terminal && term_takes_sequences();
  terminal_choose_key_modes(reads_keys);
  continue_received = 0;
  resize_received = 0;
  // The wait's mask is the program's own, the handlers' signals let through.
  sigprocmask(SIG_SETMASK, nullptr, &wait_mask);
  if (input_terminal) install_wait_handler(SIGCONT, on_continue);
  if (reads_keys) install_wait_handler(SIGWINCH, on_resize);
  // A stop that was ignored at the start stays ignored too.
  for (int stop : {SIGTSTP, SIGTTIN}) {
    if (input_terminal && !ignored_at_start(stop)) install_stop_handler(stop);
  }
  // When the reader of our output goes away ("zeph < answers | head"), the
  // dialog must still finish the file: a failed write is only a failed write.
  signal(SIGPIPE, SIG_IGN);
  // A file size limit (ulimit -f, a quota) must be a write that fails, which
  // the operator is told of, not a death in the middle of a line.
  signal(SIGXFSZ, SIG_IGN);
}

bool system_input_is_terminal() { return input_terminal; }

bool system_output_is_terminal() { return output_terminal; }

bool system_console_edits_lines() { return false; }

bool system_terminal_reads_keys() { return reads_keys; }

void system_note_rows_below_cursor(std::size_t rows) {
  // Beyond what one write of line breaks takes, the count matters no more.
  rows_below_cursor = static_cast<sig_atomic_t>(rows < 64 ? rows : 64);
}

int system_terminal_columns() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

input_encoding system_input_encoding() {
  return input_terminal ? input_encoding::utf8 : input_encoding::code_page_437;
}

bool system_input_would_wait() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  // An error or a hangup is for the read to tell.
  return poll(&input, 1, 0) == 0;
}

input_read system_read_input(char* buffer, std::size_t capacity) {
  input_event event = input_event::end;
  ssize_t count = read_once(buffer, capacity, &event);
  if (count < 0) return {event, 0};
  if (count == 0) return {input_event::end, 0};
  return {input_event::data, static_cast<std::size_t>(count)};
}

const char* system_input_error() { return std::strerror(input_error); }

const char* system_output_error() {
  return output_error != 0 ? std::strerror(output_error) : nullptr;
}

bool system_output_offset(std::uint64_t* offset) {
  struct stat status {};
  if (fstat(STDOUT_FILENO, &status) != 0 || !S_ISREG(status.st_mode)) {
    return false;
  }
  // A file opened to append (>>) is written at its end, wherever its offset
  // stands.
  int flags = fcntl(STDOUT_FILENO, F_GETFL);
  if (flags >= 0 && (flags & O_APPEND) != 0) {
    *offset = static_cast<std::uint64_t>(status.st_size);
    return true;
  }
  off_t at = lseek(STDOUT_FILENO, 0, SEEK_CUR);
  if (at < 0) return false;
  *offset = static_cast<std::uint64_t>(at);
  return true;
}

bool system_cut_output(std::uint64_t offset) {
  auto at = static_cast<off_t>(offset);
  return ftruncate(STDOUT_FILENO, at) == 0 &&
         lseek(STDOUT_FILENO, at, SEEK_SET) == at;
}

input_read system_read_console(wchar_t*, std::size_t) {
  return {input_event::end, 0};
}

bool system_write(output_channel channel, const char* text, std::size_t size) {
  if (channel == output_channel::error) {
    if (received_signal == 0) return write_all(STDERR_FILENO, text, size);
    // Only as much as a pipe takes whole without blocking, and only when it
    // has room now: the end that the interrupt asked for must not wait.
    if (size <= PIPE_BUF) write_if_ready(STDERR_FILENO, text, size);
    return false;
  }
  if (!output_terminal) return write_all(STDOUT_FILENO, text, size);
  // A terminal speaks UTF-8, not code page 437.
  char converted[3 * 1024];
  while (size > 0) {
    std::size_t piece = size < 1024 ? size : 1024;
    if (!write_all(STDOUT_FILENO, converted,
                   encode_utf8(text, piece, converted))) {
      return false;
    }
    text += piece;
    size -= piece;
  }
  return true;
}

void system_write_line_break_at_interrupt() {
  // Once, outside the blocking zones: the interrupt has arrived already.
  // Only when standard output takes it now: a pipe that nobody reads must
  // not hold the program's end, which the interrupt asked for.
  write_line_breaks_now(rows_below_cursor + 1);
}

bool system_interrupted() { return received_signal != 0; }

bool system_wait_one_second() {
  const timespec deadline = one_second_from_now();
  for (;;) {
    int result = 0;
    if (run_in_zone([&] {
          result = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline,
                                   nullptr);
        }) != zone_result::done) {
      return false;
    }
    if (result != EINTR) return true;
  }
}

void system_exit(int status) { std::exit(status); }

void system_exit_by_interrupt() {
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
