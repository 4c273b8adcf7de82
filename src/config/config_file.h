// The one open configuration file and the lines written to it.
//
// A line is a key padded with spaces to 12 columns, "= ", the value and a
// carriage return with a line feed. The key constants below hold the key,
// its padding and the "= ".
#ifndef ZEPH_CONFIG_CONFIG_FILE_H_
#define ZEPH_CONFIG_CONFIG_FILE_H_

#include <cstddef>

#include "config/output_file.h"

// The characters of a key constant.
constexpr std::size_t key_size = 14;

// A key constant. A setting takes only an array of this size, so a key of
// another length is an error at compile time and every key is copied as a
// block of fixed size.
using config_key = char[key_size + 1];

// A configuration file open for writing, with the lines that have not been
// handed to the operating system yet.
struct config_stream;

// The configuration file being written, or nullptr when none is open.
extern config_stream* config_file;

constexpr char key_system[] = "SYSTEM      = ";
constexpr char key_work[] = "WORK        = ";
constexpr char key_qwkdir[] = "QWKDIR      = ";
constexpr char key_repdir[] = "REPDIR      = ";
constexpr char key_packer[] = "PACKER      = ";
constexpr char key_append[] = "APPEND      = ";
constexpr char key_atfilter[] = "ATFILTER    = ";
constexpr char key_verbose[] = "VERBOSE     = ";
constexpr char key_tcan[] = "TCAN        = ";
constexpr char key_privname[] = "PRIVNAME    = ";
constexpr char key_translate[] = "TRANSLATE   = ";
constexpr char key_locsysop[] = "LOCSYSOP    = ";
constexpr char key_hubsysop[] = "HUBSYSOP    = ";
constexpr char key_logfile[] = "LOGFILE     = ";
constexpr char key_attlimit[] = "ATTLIMIT    = ";
constexpr char key_ttag[] = "TTAG        = ";
constexpr char key_conf[] = "CONF        = ";
constexpr char key_hubnum[] = "HUBNUM      = ";
constexpr char key_private[] = "PRIVATE     = ";
constexpr char key_tag[] = "TAG         = ";
constexpr char key_nextmsg[] = "NEXTMSG     = ";

// The PACKER values of the packer choices 1 to 5.
extern const char* const packer_values[5];

// Asks for the file's name and opens it in mode. Returns 0 when config_file
// is open; otherwise tells the operator, pauses and returns -1.
int open_config_file(open_mode mode);

// Writes the line of a key and its value to config_file.
void write_config_setting(const config_key& key, const char* value);

// Writes the line of a key and the size characters of value to config_file,
// for a value whose length is known.
void write_config_value(const config_key& key, const char* value,
                        std::size_t size);

// Writes text and the line end to config_file.
void write_config_line(const char* text);

// Hands the lines written so far to the operating system.
void write_out_config_file();

// Closes config_file. Returns true when all its lines were written.
bool close_config_file();

#endif  // ZEPH_CONFIG_CONFIG_FILE_H_
