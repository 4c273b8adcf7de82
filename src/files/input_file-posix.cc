/*
 * Reads a file through raw descriptors, making an open or read again when a signal ends it. A
 * failure leaves its errno in last_error, shared by all files, until the next failure replaces it.
 */
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "files/file_name.h"
#include "files/input_file.h"

namespace {

int last_error = 0;

}  // namespace

bool open_input_file(const char* name, os_file* file) {
  system_name buffer;
  const char* path = system_file_name({name, name_origin::bytes}, buffer);
  int fd = -1;
  do {
    fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    last_error = errno;
    return false;
  }
  *file = fd;
  return true;
}

bool read_input_file(os_file file, char* data, std::size_t size,
                     std::size_t* got) {
  *got = 0;
  for (;;) {
    ssize_t count = read(static_cast<int>(file), data, size);
    // A count of 0 is the end of the file, a success with *got at 0.
    if (count >= 0) {
      *got = static_cast<std::size_t>(count);
      return true;
    }
    if (errno != EINTR) {
      last_error = errno;
      return false;
    }
  }
}

// Leaves last_error alone, so input_file_error() does not explain its failure.
bool rewind_input_file(os_file file) {
  return lseek(static_cast<int>(file), 0, SEEK_SET) == 0;
}

void close_input_file(os_file file) { close(static_cast<int>(file)); }

const char* input_file_error() { return std::strerror(last_error); }
