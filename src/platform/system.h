// The operating system as the console sees it: the standard
// descriptors, the one-second wait, interrupts and the end of the process.
// system-posix.cc and system-win32.cc implement it with raw reads and writes;
// testing/system_fake.cc stands in for both in the tests and the fuzzer.
// Everything above it is portable: the output queue, and the decoding of
// the typing (console/typing.h) among it.
#ifndef ZEPH_PLATFORM_SYSTEM_H_
#define ZEPH_PLATFORM_SYSTEM_H_

#include <cstddef>
#include <cstdint>

// Makes sure that standard input, output and error are open, so that no file
// the program opens can take their place, and installs the interrupt
// handlers. Called once, before anything is read or written.
void system_start();

// Returns true when standard input is a terminal (on Windows, a console),
// where the operator types and the typing is converted to code page 437.
bool system_input_is_terminal();

// Returns true when standard output is a terminal (on Windows, a console),
// where a person watches the screen.
bool system_output_is_terminal();

// Returns true when the console edits a line itself before the program reads
// it, the arrow keys included (a Windows console); false where they reach
// the program as escape sequences (a POSIX terminal).
bool system_console_edits_lines();

// How the text of standard input is encoded.
enum class input_encoding {
  code_page_437,  // a pipe or a file: taken byte for byte
  utf8,           // a POSIX terminal: read with system_read_input
  utf16,          // a Windows console: read with system_read_console
};

// Returns how standard input is encoded, and so which read takes it.
input_encoding system_input_encoding();

// Returns true when the program reads the terminal's keys one at a time and
// edits the line itself: standard input and output are one POSIX terminal
// that takes control sequences (TERM set, and not "dumb"). False on Windows,
// whose console edits, and wherever the line is read whole.
bool system_terminal_reads_keys();

// Returns the width of the terminal on standard output in columns, or 0 when
// it is not known.
int system_terminal_columns();

// Notes how many rows of the line being edited lie below the terminal's
// cursor, so that a stop (Ctrl-Z) and an interrupt put the shell's next
// word below the line, not over the rest of it.
void system_note_rows_below_cursor(std::size_t rows);

// Returns true when a read of standard input would have to wait for the
// operator. What the reader above holds of a cut character is not asked.
bool system_input_would_wait();

// What a read of standard input gave.
enum class input_event {
  data,         // count bytes (or code units) of text
  end,          // the input is over
  interrupted,  // an interrupt arrived, or the terminal hung up
  continued,    // the program was stopped and continued on a terminal
  resized,      // the terminal changed its size
  failed,       // the input cannot be read: an error other than its end
};

struct input_read {
  input_event event;
  std::size_t count;  // 0 for any event but data
};

// Reads what standard input has into buffer, at most capacity bytes, as they
// came, waiting for them when need be. Returns what the read gave.
input_read system_read_input(char* buffer, std::size_t capacity);

// Returns what made the last read of standard input fail, in words.
const char* system_input_error();

// Reads what a Windows console has into units, at most capacity UTF-16 code
// units, waiting for them when need be. Returns what the read gave; where
// standard input is not such a console, the end.
input_read system_read_console(wchar_t* units, std::size_t capacity);

// Where the program's text goes.
enum class output_channel { screen, error };

// Writes size bytes of code page 437 text to the channel, waiting while it
// cannot take them. Returns false when an interrupt arrived first; a
// descriptor that fails is given up silently, since nobody can be told.
// Once an interrupt has arrived, standard error still takes what it takes
// without a wait: the last words of a program that the signal ends.
bool system_write(output_channel channel, const char* text, std::size_t size);

// Returns true when standard output is a file that can be cut back (a
// regular file, on Windows a disk file), and sets *offset to where the
// program's next write of it goes: its end, when it appends.
bool system_output_offset(std::uint64_t* offset);

// Cuts standard output, a file, back to offset, taking away what was written
// after it, and writes on from there. Returns false when it cannot be cut.
bool system_cut_output(std::uint64_t offset);

// Returns what made a write of standard output fail, in words, or nullptr
// while none has failed. The dialog goes on past such a failure (a reader
// that went away); a program that only writes its output (--help) must tell
// it.
const char* system_output_error();

// Writes a line break to standard output once, whatever interrupt arrived,
// without waiting for a standard output that cannot take it: the last word
// of a program that an interrupt ends, so that the shell's prompt starts on
// a line of its own, below all of the line being edited.
void system_write_line_break_at_interrupt();

// Returns true once an interrupt has arrived.
bool system_interrupted();

// Waits one second of clock time. Returns true when the second has passed,
// false when an interrupt cut it short.
bool system_wait_one_second();

// Ends the process with status.
[[noreturn]] void system_exit(int status);

// Ends the process the way the interrupt that arrived ends a program, so that
// the caller sees that interrupt.
[[noreturn]] void system_exit_by_interrupt();

#endif  // ZEPH_PLATFORM_SYSTEM_H_
