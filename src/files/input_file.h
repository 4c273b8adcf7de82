// Reading a file from its start, a block at a time, as the configuration
// reader does: raw calls, unbuffered. The name is code page 437 text, its
// bytes as they came (files/file_name.h). input_file-posix.cc and
// input_file-win32.cc implement it; testing/file_system_fake.cc stands in
// for both in the tests and the fuzzer.
#ifndef ZEPH_FILES_INPUT_FILE_H_
#define ZEPH_FILES_INPUT_FILE_H_

#include <cstddef>

#include "files/file.h"
#include "files/open_failure.h"

// Opens the file of that name to read. A device is refused, since it would
// be read for ever (a terminal, /dev/zero) or holds no such file, and so is
// a folder; a FIFO or a pipe is read. Sets *file and returns done; failed
// when it cannot be opened, with *failure saying why; interrupted when an
// interrupt arrived first or while the open waited (for the writer of a
// FIFO).
file_status open_input_file(const char* name, os_file* file,
                            open_failure* failure);

// Reads the next bytes of file, at most size, into data and sets *got to the
// bytes read: 0 at the end. Returns done; failed when the read failed
// (input_file_error() says why); interrupted when an interrupt arrived
// first or while the read waited (for the writer of a pipe).
file_status read_input_file(os_file file, char* data, std::size_t size,
                            std::size_t* got);

// Goes back to the start of file, for a second read. Returns false when the
// file cannot go back, as a pipe cannot.
bool rewind_input_file(os_file file);

// Closes file.
void close_input_file(os_file file);

// Returns what made the last read fail, in words, as strerror gives them.
const char* input_file_error();

#endif  // ZEPH_FILES_INPUT_FILE_H_
