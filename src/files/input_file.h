// Reading a file from its start, a block at a time, as the configuration
// reader does: raw calls, unbuffered. The name is code page 437 text, its
// bytes as they came (files/file_name.h). input_file-posix.cc and
// input_file-win32.cc implement it; testing/file_system_fake.cc stands in
// for both in the tests and the fuzzer.
#ifndef ZEPH_FILES_INPUT_FILE_H_
#define ZEPH_FILES_INPUT_FILE_H_

#include <cstddef>
#include <cstdint>

#include "files/file.h"
#include "files/open_failure.h"

// Who else may open a file to write while it is read.
enum class input_sharing : std::uint8_t {
  writers,  // anyone: a file that a session writes can still be checked
  none,     // nobody, where the system can refuse it (Windows), so that two
            // reads of it read the same bytes
};

// Opens the file of that name to read. A device is refused, since it would
// be read for ever (a terminal, /dev/zero) or holds no such file, and so is
// a folder; a FIFO or a pipe is read. Sets *file and returns done; failed
// when it cannot be opened, with *failure saying why; interrupted when an
// interrupt arrived first or while the open waited (for the writer of a
// FIFO).
file_status open_input_file(const char* name, os_file* file,
                            open_failure* failure,
                            input_sharing sharing = input_sharing::writers);

// Reads the next bytes of file, at most size, into data and sets *got to the
// bytes read: 0 at the end. Returns done; failed when the read failed
// (input_file_error() says why); interrupted when an interrupt arrived
// first or while the read waited (for the writer of a pipe).
file_status read_input_file(os_file file, char* data, std::size_t size,
                            std::size_t* got);

// What tells one file, and one state of its bytes, from another.
struct file_identity {
  std::uint64_t device;  // the file system's, or the volume's
  std::uint64_t number;  // the file's within it
  std::uint64_t size;
  std::int64_t modified;  // when its bytes last changed, in the system's unit
  std::int64_t changed;   // when it or its status last changed
};

// Sets *identity to that of file. Returns false when the system cannot say
// (input_file_error() says why).
bool identify_input_file(os_file file, file_identity* identity);

// Returns true when file is the one that standard output writes to, as
// "zeph --answers VOXA.CFG > VOXA.CFG" makes it.
bool is_standard_output(os_file file);

// Goes back to the start of file, for a second read. Returns false when the
// file cannot go back, as a pipe cannot.
bool rewind_input_file(os_file file);

// Closes file.
void close_input_file(os_file file);

// Returns what made the last read fail, in words, as strerror gives them.
const char* input_file_error();

#endif  // ZEPH_FILES_INPUT_FILE_H_
