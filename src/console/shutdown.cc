#include "console/shutdown.h"

#include "config/config_file.h"
#include "console/screen.h"
#include "console/system.h"

namespace {

// True while a command runs: the end of the input then cuts a dialog short,
// which the caller must learn from the exit status.
bool command_running = false;

// Closes the configuration file if one is open; says so on standard error
// when its lines could not all be written.
void close_open_file() {
  if (config_file != nullptr && !close_config_file()) {
    write_error("zeph: the configuration file could not be written\n");
  }
}

}  // namespace

void set_command_running(bool running) { command_running = running; }

void write_out_before_waiting() {
  // The file first: its lines matter more than the screen's.
  if (config_file != nullptr) write_out_config_file();
  flush_screen();
}

void end_at_end_of_input() {
  if (system_input_is_terminal()) write_text("\n");
  // What the screen had comes before what standard error says.
  flush_screen();
  if (command_running) {
    close_open_file();
    write_error("zeph: input ended before the dialog was complete\n");
  }
  system_exit(command_running ? 1 : 0);
}

void end_at_interrupt() {
  close_open_file();
  system_exit_by_interrupt();
}
