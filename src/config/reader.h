// The configuration reader: a file that the dialogs wrote, or that someone
// edited since, read back and checked against the format (config/
// format.h) a block at a time, never whole. Each problem is told on standard
// error as compilers tell theirs, "NAME:LINE: error: TEXT" or "NAME:LINE:
// warning: TEXT", and the read goes on to the end of the file, so that one
// read tells every problem, each once, at the line where it shows.
//
// An error is whatever the dialogs never write; a warning, a file that they
// may write but that is likely a slip: a conference linked twice, conference
// blocks with no system section, Ctrl-Z bytes at the end.
#ifndef ZEPH_CONFIG_READER_H_
#define ZEPH_CONFIG_READER_H_

#include <cstddef>

#include "config/format.h"

// One setting of a file, as the reader hands it on: the value is not
// NUL-terminated, and stays valid only during the call.
struct config_setting {
  key_id key;
  const char* value;
  std::size_t size;
};

// What reading a file found.
struct config_reading {
  // True when the file could not be opened or read, told as
  // "zeph: NAME: REASON".
  bool unreadable = false;
  bool errors = false;
  bool warnings = false;
  // The file's first bytes beyond ASCII, from the first such byte on, at
  // most 4 of them: whether they begin a UTF-8 character decides how a
  // reader of answers without a byte-order mark takes the answers.
  char first_high[4] = {};
  std::size_t first_high_size = 0;
};

// Called for each setting of a sound file, in the file's order.
using setting_hook = void (*)(const config_setting& setting);

// Reads and checks the file of that name, telling its problems on standard
// error. Returns what it found.
config_reading check_config_file(const char* name);

// Called once a file has been found to have no error, before its settings
// are handed on, with what the check found.
using sound_hook = void (*)(const config_reading& found);

// Reads and checks the file of that name as check_config_file does; when it
// has no error, calls on_sound, reads the file again and calls on_setting
// for each of its settings. Returns what the check found; errors also when
// the file cannot be read twice (a pipe) or changed in between, told as
// "zeph: NAME: ...".
config_reading read_config_settings(const char* name, sound_hook on_sound,
                                    setting_hook on_setting);

#endif  // ZEPH_CONFIG_READER_H_
