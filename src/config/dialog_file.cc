/*
 * Stands between the dialogs and the calls that return a file_status: every write passes its
 * status through one check, which ends the program at an interrupt. A failed write is not told
 * here; the stream keeps the failure until the close returns false.
 */
#include "config/dialog_file.h"

#include "console/hooks.h"
#include "console/pause.h"
#include "console/prompt.h"
#include "console/report.h"
#include "console/screen.h"

namespace {

// Ends the program when status says that an interrupt arrived.
inline void end_if_interrupted(file_status status) {
  if (status == file_status::interrupted) end_at_interrupt();
}

}  // namespace

bool open_config_file(open_mode mode) {
  ask("\nName of Configuration File: ");
  file_status status = open_config_file_named(input_line, mode);
  // Checked before the failure below, so that an interrupted open is not told as an error.
  end_if_interrupted(status);
  if (status == file_status::done) return true;
  tell_refusal("\n\t\aError: Can't open file for writing!\n");
  pause_one_second();
  return false;
}

void write_config_setting(const config_key& key, const char* value) {
  end_if_interrupted(append_config_setting(key, value));
}

void write_config_value(const config_key& key, const char* value,
                        std::size_t size) {
  end_if_interrupted(append_config_value(key, value, size));
}

void write_config_line(const char* text) {
  end_if_interrupted(append_config_line(text));
}
