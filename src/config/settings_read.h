// The settings of a configuration file handed on, for the answers that write
// it again (--answers): a whole check of the file first (config/reader), so
// that a file with an error hands nothing on, then a second read that only
// splits the lines and hands on the settings.
#ifndef ZEPH_CONFIG_SETTINGS_READ_H_
#define ZEPH_CONFIG_SETTINGS_READ_H_

#include <cstddef>

#include "config/format.h"
#include "config/reader.h"

// One setting of a file, as the second read hands it on: the value is not
// NUL-terminated, and stays valid only during the call.
struct config_setting {
  key_id key;
  const char* value;
  std::size_t size;
};

// Called for each setting of a sound file, in the file's order.
using setting_hook = void (*)(const config_setting& setting);

// Called once a file has been found to have no error, before its settings
// are handed on, with what the check found.
using sound_hook = void (*)(const config_reading& found);

// Reads and checks the file of that name as check_config_file does, but for
// a line end of LF alone, which it takes for the CR LF that it stood for and
// warns of once (read_for::answers); when it has no error, calls on_sound,
// reads the file again and calls on_setting for each of its settings. Returns
// what the check found; errors also when the file cannot be read twice (a pipe)
// or changed in between, told as "zeph: NAME: ...".
config_reading read_config_settings(const char* name, sound_hook on_sound,
                                    setting_hook on_setting);

#endif  // ZEPH_CONFIG_SETTINGS_READ_H_
