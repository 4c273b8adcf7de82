#include "console/shutdown.h"

#include "config/config_file.h"
#include "console/system.h"

namespace {

// True while a command runs: the end of the input then cuts a dialog short,
// which the caller must learn from the exit status.
bool command_running = false;

// Closes the configuration file if one is open; says so on standard error
// when its lines could not all be written.
void close_open_file() {
  if (config_file != nullptr && !close_config_file()) {
    system_write_error("zeph: the configuration file could not be written\n");
  }
}

}  // namespace

void set_command_running(bool running) { command_running = running; }

void end_at_end_of_input() {
  if (!command_running) system_exit(0);
  // What the screen had comes before what standard error says.
  system_flush_output();
  close_open_file();
  system_write_error("zeph: input ended before the dialog was complete\n");
  system_exit(1);
}

void end_at_interrupt() {
  close_open_file();
  system_exit_by_interrupt();
}
