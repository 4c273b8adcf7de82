// What the reading and the writing of files share: the operating system's
// handle of an open file and what became of a call on it.
#ifndef ZEPH_FILES_FILE_H_
#define ZEPH_FILES_FILE_H_

#include <cstdint>

// The operating system's handle of an open file.
using os_file = std::intptr_t;

// What became of a call.
enum class file_status { done, failed, interrupted };

#endif  // ZEPH_FILES_FILE_H_
