// Controls of system_fake.cc, the console that the tests and the fuzzer link
// in place of the real one: standard input comes from a string, standard
// output goes to a string, and the end of the process is an exception that
// only the test catches.
#ifndef ZEPH_CONSOLE_SYSTEM_FAKE_H_
#define ZEPH_CONSOLE_SYSTEM_FAKE_H_

#include <cstddef>
#include <string>

// Thrown where the real program would end.
struct fake_exit {
  int status;
  bool by_interrupt;
};

// Starts afresh: input is what standard input will give, at most chunk bytes
// a read; an interrupt arrives at the read numbered interrupt_at_read
// (counting from 1), or never when it is 0.
void fake_system_reset(const std::string& input,
                       std::size_t chunk = static_cast<std::size_t>(-1),
                       int interrupt_at_read = 0);

// Returns what was written to standard output, with the console's effects
// marked: "{clear}" and "{colour N}".
const std::string& fake_output();

// Returns what was written to standard error.
const std::string& fake_error_output();

// Returns how often standard input was read after it had reported its end.
int fake_reads_after_end();

// Keeps standard output from being recorded (it is still counted), for runs
// whose output nobody looks at.
void fake_discard_output(bool discard);

#endif  // ZEPH_CONSOLE_SYSTEM_FAKE_H_
