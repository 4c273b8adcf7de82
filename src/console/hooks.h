// The console's calls into the layer above it. Only the application knows
// what must be handed over before the program waits (the open configuration
// file) and how a session ends, so app/session.cc's set_session_hooks sets
// every hook below, once at start, and the console calls through them
// without including anything above itself. Each hook is named app_ and when
// it runs; beside it stands the function it is set to.
#ifndef ZEPH_CONSOLE_HOOKS_H_
#define ZEPH_CONSOLE_HOOKS_H_

// What the console calls; each is nullptr until set.
struct console_hooks {
  // Runs before the program waits for input or pauses: hands over and syncs
  // what must not wait with the program, the screen among it. Set to
  // app/session.cc's hand_over_before_waiting.
  void (*app_before_waiting)();
  // Runs before the next question once call_before_next_question asked for
  // it: tells the operator what must be told first (a configuration file
  // that could not be written). Set to dialogs/dialog_file.cc's
  // tell_write_failure.
  void (*app_before_question)();
  // Runs at the end of the input; ends the program. Must not return. Set to
  // app/session.cc's end_session_at_end_of_input.
  void (*app_at_end_of_input)();
  // Runs at an interrupt; ends the program. Must not return. Set to
  // app/session.cc's end_session_at_interrupt.
  void (*app_at_interrupt)();
  // Runs once an answer from a file was refused or failed and standard
  // error told so; may end the program (--strict). Set to app/session.cc's
  // note_refusal.
  void (*app_after_refusal)();
  // Runs when standard input cannot be read, reason saying why; ends the
  // program. Must not return. Set to app/session.cc's
  // end_session_at_read_failure.
  void (*app_at_read_failure)(const char* reason);
  // Runs once a labelled answer file went astray and standard error told
  // so (a line that answers another question, a file cut short); ends the
  // program with status 1, --strict or not. Must not return. Set to
  // app/session.cc's end_session_after_refusal.
  void (*app_at_answers_astray)();
};

// Sets the hooks. Called once at start, before anything is read or written,
// by app/session.cc's set_session_hooks.
void set_console_hooks(const console_hooks& set_to);

// Calls the app_before_waiting hook, before the program waits for input or
// pauses.
void call_app_before_waiting();

// Has the app_before_question hook called before the next question.
void call_before_next_question();

// Calls the app_before_question hook if it was asked for, before a question
// is written. A question is asked millions of times with a long answer file:
// nothing is called when nothing was asked for.
void before_asking();

// Calls the app_at_end_of_input hook. Should it return, ends the process
// with status 1, as for input that ended inside a command.
[[noreturn]] void end_at_end_of_input();

// Calls the app_after_refusal hook, after a refused or failed answer from a
// file was told on standard error.
void after_refusal();

// Calls the app_at_read_failure hook. Should it return, ends the process
// with status 1.
[[noreturn]] void end_at_read_failure(const char* reason);

// Calls the app_at_answers_astray hook. Should it return, ends the process
// with status 1.
[[noreturn]] void end_at_answers_astray();

// Calls the app_at_interrupt hook. Should it return, ends the process the
// way the interrupt ends a program.
[[noreturn]] void end_at_interrupt();

#endif  // ZEPH_CONSOLE_HOOKS_H_
