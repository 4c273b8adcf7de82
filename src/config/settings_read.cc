#include "config/settings_read.h"

#include "config/diagnostics.h"
#include "config/key_lookup.h"
#include "config/line_scan.h"
#include "config/read_digest.h"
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

// What a second read ended with.
enum class second_read { same, changed, failed };

// Reads file, open at its start and found sound by a first read, handing
// its settings on and taking its bytes into digest. Returns what it ended
// with: changed when a line is not one that a sound file holds.
second_read read_settings(os_file file, setting_hook on_setting,
                          read_digest& digest) {
  start_scan(settings_scan, false);
  scanned_line line{};
  for (;;) {
    std::size_t got = 0;
    if (!read_config_block(file, &got)) return second_read::failed;
    if (got == 0) break;
    digest_bytes(digest, file_block, got);
    scan_block(settings_scan, file_block, got);
    while (next_line(settings_scan, &line)) {
      if (!take_setting_line(line, on_setting)) return second_read::changed;
    }
  }
  // A sound file ends with a whole line, or with Ctrl-Z bytes after one.
  return last_line(settings_scan, &line) ? second_read::changed
                                         : second_read::same;
}

// Returns true when a and b are the same file in the same state.
bool same_identity(const file_identity& a, const file_identity& b) {
  return a.device == b.device && a.number == b.number && a.size == b.size &&
         a.modified == b.modified && a.changed == b.changed;
}

}  // namespace

config_reading read_config_settings(const char* name, sound_hook on_sound,
                                    setting_hook on_setting) {
  os_file file = 0;
  if (!open_config_to_read(name, &file, read_for::answers)) {
    config_reading unopened;
    unopened.unreadable = true;
    return unopened;
  }
  // Any change between the reads, however small, is told: the answers of
  // the first read's file would be written from the second read's bytes.
  // The bytes of each read, their count, and the file's identity and times
  // before the first and after the second must all be the same.
  file_identity before{};
  file_identity after{};
  read_digest first{};
  read_digest second{};
  start_digest(first);
  start_digest(second);
  std::uint64_t size = 0;
  config_reading found;
  if (is_standard_output(file)) {
    // The answers would go into the file that they are to write again.
    tell_file(name, file_problem::is_output);
    found.errors = true;
  } else if (!identify_input_file(file, &before)) {
    tell_file(name, input_file_error());
    found.unreadable = true;
  } else {
    found = check_open_file(name, file, &size, read_for::answers, &first);
  }
  if (!found.unreadable && !found.errors) {
    if (!rewind_input_file(file)) {
      tell_file(name, file_problem::not_rereadable);
      found.errors = true;
    } else {
      on_sound(found);
      second_read ended = read_settings(file, on_setting, second);
      if (ended == second_read::failed) {
        tell_file(name, input_file_error());
        found.unreadable = true;
      } else if (ended == second_read::changed ||
                 !identify_input_file(file, &after) ||
                 !same_identity(before, after) || before.size != size ||
                 !same_digest(first, second)) {
        tell_file(name, file_problem::changed);
        found.errors = true;
      }
    }
  }
  close_input_file(file);
  return found;
}
