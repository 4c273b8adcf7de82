#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "config/output_file.h"
#include "console/system-posix.h"
#include "files/file_name.h"

file_status open_output_file(const char* name, open_mode mode, os_file* file) {
  system_name buffer;
  const char* path = system_file_name(name, buffer);
  if (path == nullptr) return file_status::failed;
  // No O_NONBLOCK in the open itself: opening a FIFO waits for its reader,
  // as a writer expects.
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY |
              (mode == open_mode::write ? O_TRUNC : O_APPEND);
  bool interrupted = false;
  int fd = open_interruptibly(path, flags, 0666, &interrupted);
  if (interrupted) return file_status::interrupted;
  if (fd < 0) return file_status::failed;
  // The descriptor is ours alone, so it can be made non-blocking: a write
  // that would block waits in poll(), where an interrupt ends it.
  int status_flags = fcntl(fd, F_GETFL);
  if (status_flags != -1) fcntl(fd, F_SETFL, status_flags | O_NONBLOCK);
  *file = fd;
  return file_status::done;
}

file_status write_output_file(os_file file, const char* data, std::size_t size,
                              std::size_t* written) {
  int fd = static_cast<int>(file);
  *written = 0;
  while (*written < size) {
    ssize_t count = write(fd, data + *written, size - *written);
    if (count > 0) {
      *written += static_cast<std::size_t>(count);
    } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!wait_for_descriptor(fd, POLLOUT)) return file_status::interrupted;
    } else if (count == 0 || errno != EINTR) {
      return file_status::failed;
    }
  }
  return file_status::done;
}

void sync_output_file(os_file file) { fsync(static_cast<int>(file)); }

bool close_output_file(os_file file) {
  return close(static_cast<int>(file)) == 0;
}
