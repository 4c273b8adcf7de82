// Controls of system_fake.cc, the console that the tests and the fuzzer link
// in place of the real one: standard input comes from a string, read in
// chunks of chosen sizes; standard output and error go to strings; an
// interrupt, or a stop and continue, arrives where the test says; and the end
// of the process is an exception that the session harness (testing/session)
// catches.
#ifndef ZEPH_TESTING_SYSTEM_FAKE_H_
#define ZEPH_TESTING_SYSTEM_FAKE_H_

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Thrown where the real program would end.
struct fake_exit {
  int status;
  bool by_interrupt;
};

// What the fake console does in a run.
struct fake_console {
  // What standard input gives.
  std::string input;
  // The most bytes that each read returns, one size a read, the last size
  // for all later reads; all that is left when empty.
  std::vector<std::size_t> chunks;
  // Standard input is a terminal: the input is UTF-8, as on a POSIX
  // terminal, and the reader decodes it.
  bool terminal = false;
  // Standard output is a terminal, where a person watches.
  bool screen_terminal = false;
  // The terminal edits its lines itself, as a Windows console does.
  bool edits_lines = false;
  // The program reads the terminal's keys and edits the line itself, as at
  // a POSIX terminal that takes control sequences.
  bool reads_keys = false;
  // The terminal's width, 0 for one that does not tell.
  int columns = 80;
  // The read (counting from 1) at which the terminal takes the width
  // resized_columns and the read reports it, or 0.
  int resize_at_read = 0;
  int resized_columns = 0;
  // The files that directory listings see: paths from the working
  // directory, those of directories ending with "/" ("docs/", "docs/a.cfg").
  std::vector<std::string> files;
  // Whether a read of standard input would wait (an operator typing) or not
  // (an answer file).
  bool reads_wait = true;
  // The read (counting from 1) at which an interrupt arrives and the read
  // reports it, or 0 for none.
  int interrupt_at_read = 0;
  // The read at which an interrupt arrives while the read still gives its
  // input, as when answers keep coming; 0 for none.
  int signal_at_read = 0;
  // The pause (counting from 1) that an interrupt cuts short, or 0.
  int interrupt_at_pause = 0;
  // The read at which standard input cannot be read, as a directory cannot,
  // or 0.
  int fail_at_read = 0;
  // The read at which the program is stopped and continued, or 0.
  int continue_at_read = 0;
  // Every write of standard output fails, as on a full disk.
  bool output_fails = false;
  // Standard output takes this many bytes in all: a write past them puts
  // what fits and fails, as on a disk that fills.
  std::size_t output_room = static_cast<std::size_t>(-1);
  // Standard output is a file, which the program may cut back; a pipe when
  // false. Its offset is the size of the output recorded.
  bool output_is_file = false;
  // Whether each pause keeps a copy of the screen (fake_screens_at_pauses):
  // a run of thousands of pauses and a long screen had better not.
  bool keep_screens_at_pauses = true;
};

// Starts afresh with console.
void fake_system_reset(const fake_console& console);

// Starts afresh with input read at once, as from an operator.
void fake_system_reset(const std::string& input);

// Returns what was written to standard output, with the console's effects
// marked: "{clear}", "{colour N}" and "{pause}" where each pause waited.
const std::string& fake_output();

// Returns how many writes standard output was given.
int fake_screen_writes();

// Returns the screen as it stood each time a pause began.
const std::vector<std::string>& fake_screens_at_pauses();

// Returns how many pauses have begun.
int fake_pauses();

// Returns what was written to standard error.
const std::string& fake_error_output();

// Returns what was done to the terminal's modes, in order: "{save}",
// "{set}" and "{restore}" for each call.
const std::string& fake_terminal_modes();

// Returns how often standard input was read after it had reported its end.
int fake_reads_after_end();

// Keeps standard output from being recorded, for runs whose output nobody
// looks at.
void fake_discard_output(bool discard);

// Calls hook each time the program is about to wait: at a read that would
// wait and at each pause, after what it writes out before waiting.
void fake_on_wait(std::function<void()> hook);

#endif  // ZEPH_TESTING_SYSTEM_FAKE_H_
