// The file system as the configuration writer sees it: a file opened, written
// and closed, unbuffered. output_file-posix.cc and output_file-win32.cc
// implement it; testing/file_system_fake.cc stands in for both in the tests
// and the fuzzer.
#ifndef ZEPH_CONFIG_OUTPUT_FILE_H_
#define ZEPH_CONFIG_OUTPUT_FILE_H_

#include <cstddef>
#include <cstdint>

// How a configuration file is opened: emptied, or written at its end.
enum class open_mode { write, append };

// The operating system's handle of an open file.
using os_file = std::intptr_t;

// What became of a call.
enum class file_status { done, failed, interrupted };

// Opens the file of that name, code page 437 text, as the operating system
// names it: write creates it or empties it, append writes at its end and
// creates it when missing. Sets *file and returns done; returns failed when
// it cannot be opened, interrupted when an interrupt arrived first (the open
// may wait, as for the reader of a FIFO).
file_status open_output_file(const char* name, open_mode mode, os_file* file);

// Writes size bytes to file, waiting while it cannot take them, and sets
// *written to the bytes it took. Returns done; failed when a write failed;
// interrupted when an interrupt arrived while it waited. Once an interrupt
// has arrived it still writes what the file takes without a wait.
file_status write_output_file(os_file file, const char* data, std::size_t size,
                              std::size_t* written);

// Asks the operating system to put what was written on the disk itself, so
// that a power cut loses none of it. A failed sync goes untold: the lines
// have been handed over, and only the close's failure is told.
void sync_output_file(os_file file);

// Closes file. Returns true when the close succeeded.
bool close_output_file(os_file file);

#endif  // ZEPH_CONFIG_OUTPUT_FILE_H_
