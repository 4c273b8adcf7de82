#include "app/shutdown.h"

#include "config/config_file.h"
#include "config/dialog_file.h"
#include "console/hooks.h"
#include "console/screen.h"
#include "console/system.h"

namespace {

// True while a command runs.
bool command_running = false;

// Closes the configuration file if one is open; says so on standard error,
// naming it, when a file of the session could not be written whole, so that
// whoever ran the program hears of it however the program ends. Returns
// what the close returned.
file_status close_open_file() {
  file_status status = close_config_file_at_end();
  if (const char* name = unwritten_config_file()) {
    write_error("zeph: ");
    write_error(name);
    write_error(": the configuration file could not be written\n");
  }
  return status;
}

// Ends the program at an interrupt, with the configuration file closed, the
// way that interrupt ends a program.
[[noreturn]] void end_session_at_interrupt() {
  close_open_file();
  system_exit_by_interrupt();
}

// Hands the open configuration file's lines to the operating system and
// syncs them, then writes out the screen.
void write_out_file_and_screen() {
  // The file first: its lines matter more than the screen's.
  if (config_file != nullptr) {
    file_status status = write_out_config_file();
    if (status == file_status::interrupted) end_session_at_interrupt();
    // Told before the next question, not in the middle of this one.
    if (status == file_status::failed) call_before_next_question();
  }
  flush_screen();
}

// Ends the program at the end of the input: with status 0 at the menu;
// inside a command, with the configuration file closed, a line on standard
// error and status 1. On a terminal a line break comes first, so that what
// follows starts on a line of its own.
[[noreturn]] void end_session_at_end_of_input() {
  if (system_input_is_terminal()) write_text("\n");
  // What the screen had comes before what standard error says.
  flush_screen();
  // A signal that arrives while the last write waits ends the program, as
  // it does any wait.
  if (close_open_file() == file_status::interrupted) {
    system_exit_by_interrupt();
  }
  if (command_running) {
    write_error("zeph: input ended before the dialog was complete\n");
  }
  system_exit(command_running || unwritten_config_file() != nullptr ? 1 : 0);
}

}  // namespace

void start_shutdown() {
  command_running = false;
  start_dialog_file();
  set_console_hooks({write_out_file_and_screen, tell_write_failure,
                     end_session_at_end_of_input, end_session_at_interrupt});
}

void set_command_running(bool running) { command_running = running; }
