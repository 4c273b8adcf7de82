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

// Returns true when the folder of path, the name up to its last '/' (or the
// working directory), exists.
bool folder_exists(const char* path) {
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr || slash == path) return true;
  char folder[sizeof(system_name)];
  auto length = static_cast<std::size_t>(slash - path);
  if (length >= sizeof folder) return true;
  std::memcpy(folder, path, length);
  folder[length] = '\0';
  struct stat status {};
  return stat(folder, &status) == 0 && S_ISDIR(status.st_mode);
}

// Returns why the open of a file to be read failed with error, errno.
open_failure failure_of(const char* path, int error) {
  switch (error) {
    case ENOENT:
      if (path[0] == '\0') return open_failure::no_name;
      return folder_exists(path) ? open_failure::missing_file
                                 : open_failure::missing_folder;
    case ENOTDIR:
      return open_failure::missing_folder;
    case EACCES:
    case EPERM:
      return open_failure::not_readable;
    case EISDIR:
      return open_failure::folder;
    case ENAMETOOLONG:
      return open_failure::too_long;
    default:
      return open_failure::other;
  }
}

// Returns why a file of that status is no file to read, or none: a device
// (a terminal or /dev/zero would be read for ever, and a disk or a serial
// port is no configuration file), or a folder.
open_failure refusal_of(const struct stat& status) {
  if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) {
    return open_failure::device;
  }
  return S_ISDIR(status.st_mode) ? open_failure::folder : open_failure::none;
}

}  // namespace

file_status open_input_file(const char* name, os_file* file,
                            open_failure* failure, input_sharing /*sharing*/) {
  // POSIX has no way to keep writers out: a change is told by the reader.
  system_name buffer;
  const char* path = system_file_name({name, name_origin::bytes}, buffer);
  // Looked at before the open, which a device may answer by waiting (a
  // serial port for its modem) or by acting (a tape by rewinding).
  struct stat status {};
  *failure = stat(path, &status) == 0 ? refusal_of(status) : open_failure::none;
  if (*failure != open_failure::none) return file_status::failed;
  // A FIFO's open waits for its writer, for as long as no interrupt comes.
  bool interrupted = false;
  int fd = open_interruptibly(path, O_RDONLY | O_CLOEXEC | O_NOCTTY, 0,
                              &interrupted);
  if (interrupted) return file_status::interrupted;
  if (fd < 0) {
    *failure = failure_of(path, errno);
    return file_status::failed;
  }
  // The name may have been given to a device since it was looked at.
  if (fstat(fd, &status) == 0) *failure = refusal_of(status);
  if (*failure != open_failure::none) {
    close(fd);
    return file_status::failed;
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
    return file_status::failed;
  }
  *got = static_cast<std::size_t>(count);
  return file_status::done;
}

bool identify_input_file(os_file file, file_identity* identity) {
  struct stat status {};
  if (fstat(static_cast<int>(file), &status) != 0) {
    last_error = errno;
    return false;
  }
  constexpr std::int64_t billion = 1000000000;
  *identity = {static_cast<std::uint64_t>(status.st_dev),
               static_cast<std::uint64_t>(status.st_ino),
               static_cast<std::uint64_t>(status.st_size),
               static_cast<std::int64_t>(status.st_mtim.tv_sec) * billion +
                   status.st_mtim.tv_nsec,
               static_cast<std::int64_t>(status.st_ctim.tv_sec) * billion +
                   status.st_ctim.tv_nsec};
  return true;
}

bool is_standard_output(os_file file) {
  struct stat status {};
  struct stat output {};
  return fstat(static_cast<int>(file), &status) == 0 &&
         fstat(STDOUT_FILENO, &output) == 0 && S_ISREG(output.st_mode) &&
         status.st_dev == output.st_dev && status.st_ino == output.st_ino;
}

// Leaves last_error alone, so input_file_error() does not explain its failure.
bool rewind_input_file(os_file file) {
  return lseek(static_cast<int>(file), 0, SEEK_SET) == 0;
}

void close_input_file(os_file file) { close(static_cast<int>(file)); }

const char* input_file_error() { return std::strerror(last_error); }
