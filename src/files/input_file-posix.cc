#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "files/file_name.h"
#include "files/input_file.h"
#include "files/open_failure.h"
#include "platform/system-posix.h"

namespace {

int last_error = 0;
// Why a file was refused without a failed call, or nullptr.
const char* refusal = nullptr;

// Returns true for a device: a terminal or /dev/zero would be read for ever,
// and a disk or a serial port is no configuration file.
bool is_device(const struct stat& status) {
  return S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode);
}

file_status refused_as_device() {
  refusal = open_failure_words(open_failure::device);
  return file_status::failed;
}

}  // namespace

file_status open_input_file(const char* name, os_file* file) {
  refusal = nullptr;
  system_name buffer;
  const char* path = system_file_name({name, name_origin::bytes}, buffer);
  // Looked at before the open, which a device may answer by waiting (a
  // serial port for its modem) or by acting (a tape by rewinding).
  struct stat status {};
  if (stat(path, &status) == 0 && is_device(status)) return refused_as_device();
  // A FIFO's open waits for its writer, for as long as no interrupt comes.
  bool interrupted = false;
  int fd = open_interruptibly(path, O_RDONLY | O_CLOEXEC | O_NOCTTY, 0,
                              &interrupted);
  if (interrupted) return file_status::interrupted;
  if (fd < 0) {
    last_error = errno;
    return file_status::failed;
  }
  // The name may have been given to a device since it was looked at.
  if (fstat(fd, &status) == 0 && is_device(status)) {
    close(fd);
    return refused_as_device();
  }
  *file = fd;
  return file_status::done;
}

file_status read_input_file(os_file file, char* data, std::size_t size,
                            std::size_t* got) {
  *got = 0;
  bool interrupted = false;
  ssize_t count =
      read_interruptibly(static_cast<int>(file), data, size, &interrupted);
  if (interrupted) return file_status::interrupted;
  if (count < 0) {
    last_error = errno;
    refusal = nullptr;
    return file_status::failed;
  }
  *got = static_cast<std::size_t>(count);
  return file_status::done;
}

bool rewind_input_file(os_file file) {
  return lseek(static_cast<int>(file), 0, SEEK_SET) == 0;
}

void close_input_file(os_file file) { close(static_cast<int>(file)); }

const char* input_file_error() {
  return refusal != nullptr ? refusal : std::strerror(last_error);
}
