#include "config/settings_read.h"

#include "config/diagnostics.h"
#include "config/key_lookup.h"
#include "config/line_scan.h"
#include "files/input_file.h"

namespace {

// The second read's scan. It checks only that the file still reads as the
// sound one did (lines with their line ends, known keys, the same size), so
// that it goes at about twice the speed of the first.
line_scan settings_scan;

// Hands on the setting of one line of a sound file. Returns false when the
// line is not one that a sound file holds.
bool take_setting_line(const scanned_line& line, setting_hook on_setting) {
  if (line.end != line_end::cr_lf && line.end != line_end::lf_alone) {
    return false;
  }
  if (line.length == 0) return true;
  if (line.size != line.length || line.size < key_size) return false;
  std::size_t key = key_at_start(line.text);
  if (key == key_count) return false;
  on_setting(
      {static_cast<key_id>(key), line.text + key_size, line.size - key_size});
  return true;
}

// Reads file, open at its start and found sound by a first read of size
// bytes, handing its settings on. Returns false when it changed since or a
// read failed.
bool read_settings(os_file file, std::uint64_t size, setting_hook on_setting) {
  start_scan(settings_scan, false);
  std::uint64_t read = 0;
  scanned_line line{};
  for (;;) {
    std::size_t got = 0;
    if (!read_config_block(file, &got)) return false;
    if (got == 0) break;
    read += got;
    scan_block(settings_scan, file_block, got);
    while (next_line(settings_scan, &line)) {
      if (!take_setting_line(line, on_setting)) return false;
    }
  }
  // A sound file ends with a whole line, or with Ctrl-Z bytes after one.
  return !last_line(settings_scan, &line) && read == size;
}

}  // namespace

config_reading read_config_settings(const char* name, sound_hook on_sound,
                                    setting_hook on_setting) {
  os_file file = 0;
  if (!open_config_file(name, &file)) {
    config_reading unopened;
    unopened.unreadable = true;
    return unopened;
  }
  std::uint64_t size = 0;
  config_reading found = check_open_file(name, file, &size, read_for::answers);
  if (!found.unreadable && !found.errors) {
    if (!rewind_input_file(file)) {
      tell_file(name, file_problem::not_rereadable);
      found.errors = true;
    } else {
      on_sound(found);
      if (!read_settings(file, size, on_setting)) {
        tell_file(name, file_problem::changed);
        found.errors = true;
      }
    }
  }
  close_input_file(file);
  return found;
}
