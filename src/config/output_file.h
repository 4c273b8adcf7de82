// The file system as the configuration writer sees it. output_file.cc
// implements it over the standard library; the fuzzer links an in-memory
// stand-in.
#ifndef ZEPH_CONFIG_OUTPUT_FILE_H_
#define ZEPH_CONFIG_OUTPUT_FILE_H_

#include <cstdio>

// How a configuration file is opened: emptied, or written at its end.
enum class open_mode { write, append };

// Opens the named file in binary mode with a large buffer: write creates it
// or empties it, append writes at its end and creates it when missing.
// Returns the stream, or nullptr when the file cannot be opened.
std::FILE* open_output_file(const char* name, open_mode mode);

// Closes stream. Returns true when every write to it and the close itself
// succeeded.
bool close_output_file(std::FILE* stream);

#endif  // ZEPH_CONFIG_OUTPUT_FILE_H_
