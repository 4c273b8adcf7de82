// The configuration reader: a file that the dialogs wrote, or that someone
// edited since, read back and checked against the format (config/
// format.h) a block at a time, never whole. Each problem is told on standard
// error as compilers tell theirs (config/diagnostics.h), and the read goes on
// to the end of the file, so that one read tells every problem, each once, at
// the line where it shows.
//
// An error is whatever the dialogs never write; a warning, a file that they
// may write but that is likely a slip: a conference linked twice, conference
// blocks with no system section, Ctrl-Z bytes at the end.
#ifndef ZEPH_CONFIG_READER_H_
#define ZEPH_CONFIG_READER_H_

#include <cstddef>
#include <cstdint>

#include "config/read_digest.h"
#include "files/file.h"

// What reading a file found.
struct config_reading {
  // True when the file could not be opened or read, told as
  // "zeph: NAME: REASON".
  bool unreadable = false;
  bool errors = false;
  bool warnings = false;
};

// Reads and checks the file of that name, telling its problems on standard
// error. Returns what it found.
config_reading check_config_file(const char* name);

// What a file is read for.
enum class read_for : std::uint8_t {
  check,    // --check: every line as the dialogs write it
  answers,  // --answers: a line end of LF alone taken as the CR LF it
            // stood for, and warned of, since the answers write it again so;
            // and the file kept from writers, where the system can
};

// Opens the file of that name to be read for purpose. Returns false when it
// cannot be, told as "zeph: NAME: REASON". An interrupt while the open waits
// (for the writer of a FIFO) ends the program.
bool open_config_to_read(const char* name, os_file* file,
                         read_for purpose = read_for::check);

// Reads the next block of file into file_block (config/line_scan.h), and
// sets *got to its bytes: 0 at the end. Returns false when the read failed
// (input_file_error() says why). An interrupt ends the program there, by
// that interrupt, with what the lines read so far held told already.
bool read_config_block(os_file file, std::size_t* got);

// Reads and checks file, open at its start, as the file of that name, telling
// its problems as check_config_file does, and sets *size to the bytes read;
// takes them into *digest too, unless it is nullptr. Returns what it found.
config_reading check_open_file(const char* name, os_file file,
                               std::uint64_t* size,
                               read_for purpose = read_for::check,
                               read_digest* digest = nullptr);

#endif  // ZEPH_CONFIG_READER_H_
