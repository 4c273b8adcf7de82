// The console's calls into the layer above it. Only the application knows
// what must be written out before the program waits (the open configuration
// file) and how a session ends, so it sets these once at start, and the
// console calls through them without including anything above itself.
#ifndef ZEPH_CONSOLE_HOOKS_H_
#define ZEPH_CONSOLE_HOOKS_H_

// What the console calls; each is nullptr until set.
struct console_hooks {
  // Writes out what must not wait with the program, the screen among it.
  void (*before_waiting)();
  // Tells the operator what must be told before the next question (a
  // configuration file that could not be written), once
  // call_before_next_question asked for it.
  void (*before_question)();
  // Ends the program at the end of the input. Must not return.
  void (*at_end_of_input)();
  // Ends the program at an interrupt. Must not return.
  void (*at_interrupt)();
  // Called once an answer from a file was refused or failed and standard
  // error told so; may end the program (--strict).
  void (*after_refusal)();
  // Ends the program when standard input cannot be read, reason saying why.
  // Must not return.
  void (*at_read_failure)(const char* reason);
};

// Sets the hooks. Called once at start, before anything is read or written.
void set_console_hooks(const console_hooks& set_to);

// Calls the before_waiting hook, before the program waits for input or
// pauses.
void write_out_before_waiting();

// Has the before_question hook called before the next question.
void call_before_next_question();

// Calls the before_question hook if it was asked for, before a question is
// written. A question is asked millions of times with a long answer file:
// nothing is called when nothing was asked for.
void before_asking();

// Calls the at_end_of_input hook. Should it return, ends the process with
// status 1, as for input that ended inside a command.
[[noreturn]] void end_at_end_of_input();

// Calls the after_refusal hook, after a refused or failed answer from a
// file was told on standard error.
void after_refusal();

// Calls the at_read_failure hook. Should it return, ends the process with
// status 1.
[[noreturn]] void end_at_read_failure(const char* reason);

// Calls the at_interrupt hook. Should it return, ends the process the way
// the interrupt ends a program.
[[noreturn]] void end_at_interrupt();

#endif  // ZEPH_CONSOLE_HOOKS_H_
