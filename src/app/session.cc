#include "app/session.h"

#include "console/hooks.h"
#include "console/prompt.h"
#include "console/screen.h"
#include "dialogs/dialog_file.h"
#include "dialogs/questions.h"
#include "platform/system.h"
#include "platform/terminal_modes.h"

namespace {

// True while a command runs.
bool command_running = false;
// Whether the first refused or failed answer from a file ends the program.
bool strict_answers = false;
// True once an answer from a file was refused or failed: a script must learn
// it from the exit status, whenever the program ends.
bool answer_refused = false;

// Closes the configuration file if one is open, as the program ends, and
// tells whoever ran it what became of the file, however the program ends.
// Ends the program by the interrupt that the close's last write waited for.
void close_open_file() {
  file_status closed = close_config_file_at_end();
  tell_config_file_left();
  if (closed == file_status::interrupted) {
    terminal_restore_modes();
    system_exit_by_interrupt();
  }
}

// Returns true when a person sees the screen, typing at a terminal or
// watching answers from a file go by on one.
bool on_terminal() {
  return system_input_is_terminal() || system_output_is_terminal();
}

// Ends the program at an interrupt, with the configuration file closed, the
// way that interrupt ends a program.
[[noreturn]] void end_session_at_interrupt() {
  // What the screen still queues is not written: the operator asked for the
  // end. Answers written to a file so far (--answers) are taken back, as any
  // that are not all. On a terminal the cursor goes to a line of its own.
  take_back_screen();
  if (on_terminal()) system_write_line_break_at_interrupt();
  close_open_file();
  terminal_restore_modes();
  system_exit_by_interrupt();
}

// Hands the open configuration file's lines to the operating system and
// syncs them, then writes out the screen. An interrupt that the file made
// it wait for ends the program; a failure is told before the next
// question, not in the middle of this one.
void hand_over_before_waiting() {
  // The file first: its lines matter more than the screen's.
  hand_over_and_sync_open_file();
  flush_screen();
}

// Ends the program at the end of the input: with status 0 at the menu;
// inside a command, with the configuration file closed, a line on standard
// error and status 1. On a terminal a line break comes first, so that what
// follows starts on a line of its own.
[[noreturn]] void end_session_at_end_of_input() {
  if (on_terminal()) write_text("\n");
  // What the screen had comes before what standard error says.
  flush_screen();
  // A signal that arrives while the last write waits ends the program, as
  // it does any wait.
  close_open_file();
  if (command_running) {
    write_error("zeph: input ended before the dialog was complete\n");
  }
  terminal_restore_modes();
  system_exit(command_running || answer_refused ||
                      unwritten_config_file() != nullptr
                  ? 1
                  : 0);
}

// Ends the program when standard input cannot be read: what it cannot
// answer is no answer, so the status is 1 wherever it stood, and the open
// file is closed as at the end of the input.
[[noreturn]] void end_session_at_read_failure(const char* reason) {
  if (on_terminal()) write_text("\n");
  flush_screen();
  close_open_file();
  write_error("zeph: cannot read the answers: ");
  write_error(reason);
  write_error("\n");
  terminal_restore_modes();
  system_exit(1);
}

// Ends the program after a refused or failed answer from a file, before
// any later answer is taken, with the configuration file closed as at the
// end of the input and status 1; also where a labelled answer file went
// astray, --strict or not, since every later answer would land on the wrong
// question.
[[noreturn]] void end_session_after_refusal() {
  answer_refused = true;
  flush_screen();
  close_open_file();
  terminal_restore_modes();
  system_exit(1);
}

// Notes a refused or failed answer from a file; under --strict, ends the
// program there.
void note_refusal() {
  answer_refused = true;
  if (strict_answers) end_session_after_refusal();
}

}  // namespace

void set_session_hooks(bool strict) {
  command_running = false;
  strict_answers = strict;
  answer_refused = false;
  // A replay that nobody watches is all or nothing, command by command.
  start_dialog_file(strict && !system_input_is_terminal());
  console_hooks hooks{};
  hooks.app_before_waiting = hand_over_before_waiting;
  hooks.app_before_question = tell_write_failure;
  hooks.app_at_end_of_input = end_session_at_end_of_input;
  hooks.app_at_interrupt = end_session_at_interrupt;
  hooks.app_after_refusal = note_refusal;
  hooks.app_at_read_failure = end_session_at_read_failure;
  hooks.app_at_answers_astray = end_session_after_refusal;
  set_console_hooks(hooks);
}

void start_output() {
  system_start();
  start_screen();
  // An interrupt ends it as it ends a session: reading a FIFO, say.
  set_session_hooks();
}

void start_session(answer_encoding unmarked, bool strict) {
  system_start();
  // Whatever a previous program left the terminal in, the dialog needs its
  // own modes; the operator gets the old ones back at the end.
  terminal_save_modes();
  terminal_set_dialog_modes();
  start_screen();
  start_input(unmarked);
  know_question_prompts(question_prompts, question_count);
  set_session_hooks(strict);
}

int end_session_at_exit() {
  flush_screen();
  // A file that a failed write left cut is told as at any other end.
  tell_config_file_left();
  terminal_restore_modes();
  return answer_refused || unwritten_config_file() != nullptr ? 1 : 0;
}

void set_command_running(bool running) { command_running = running; }
