// The configuration file as the dialogs use it: its name asked and the file
// opened, with the operator told when it cannot be; and its lines written
// through the configuration writer, the program ending at an interrupt that
// the file made it wait for.
#ifndef ZEPH_CONFIG_DIALOG_FILE_H_
#define ZEPH_CONFIG_DIALOG_FILE_H_

#include <cstddef>

#include "config/config_file.h"

// Asks for the file's name and opens it in mode. Returns true when
// config_file is open; otherwise tells the operator, pauses and returns
// false.
bool open_config_file(open_mode mode);

// Writes the line of a key and its value to config_file.
void write_config_setting(const config_key& key, const char* value);

// Writes the line of a key and the size characters of value to config_file,
// for a value whose length is known.
void write_config_value(const config_key& key, const char* value,
                        std::size_t size);

// Writes text and the line end to config_file.
void write_config_line(const char* text);

#endif  // ZEPH_CONFIG_DIALOG_FILE_H_
