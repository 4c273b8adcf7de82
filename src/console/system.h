// The operating system as the console shell sees it: standard input and
// output, the one-second wait, interrupts and the end of the process.
// system-posix.cc and system-win32.cc implement it; system_fake.cc stands in
// for both in the tests and the fuzzer.
#ifndef ZEPH_CONSOLE_SYSTEM_H_
#define ZEPH_CONSOLE_SYSTEM_H_

#include <cstddef>

// Puts standard input and output in binary mode, empties the output queue and
// installs the interrupt handlers. Called once, before anything is written.
void system_start();

// Reads what standard input has into buffer, at most capacity bytes, writing
// out standard output first when the read would have to wait. Returns the
// number of bytes read, 0 at the end of the input (or when standard input
// cannot be read), or -1 when an interrupt arrived.
long system_read_input(char* buffer, std::size_t capacity);

// Queues length bytes of text for standard output.
void system_write_output(const char* text, std::size_t length);

// Writes out everything queued for standard output.
void system_flush_output();

// Writes text to standard error at once.
void system_write_error(const char* text);

// Waits one second of clock time. Returns true when the second has passed,
// false when an interrupt cut it short.
bool system_wait_one_second();

// Writes out standard output and ends the process with status.
[[noreturn]] void system_exit(int status);

// Writes out standard output and ends the process the way the interrupt that
// arrived ends a program, so that the caller sees that interrupt.
[[noreturn]] void system_exit_by_interrupt();

#endif  // ZEPH_CONSOLE_SYSTEM_H_
