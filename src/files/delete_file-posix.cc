#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/delete_file.h"
#include "files/file_name.h"
#include "files/output_file-posix.h"

namespace {

// Any of the write permission bits: without all of them a file is read-only,
// as the read-only attribute makes a file on Windows, whoever asks.
constexpr mode_t write_bits = S_IWUSR | S_IWGRP | S_IWOTH;

// Returns true when a and b are one file.
bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// What the lock of a file to be deleted found.
enum class lock_found {
  held_here,       // fd holds it, or the file system has no locks
  held_elsewhere,  // another session or program holds it
  changed,         // the name names another file than the one looked at
  unopened,        // the file cannot be opened, nor written by a session
};

// Takes the lock of the regular file at path, which lstat found as status,
// the lock that Create and Add hold while they write it (and that other
// programs take with flock), so that no session writes on into a file that
// is gone. Sets *fd to the descriptor that holds it, -1 when none does.
lock_found lock_to_delete(const char* path, const struct stat& status,
                          int* fd) {
  *fd = open_to_lock(path);
  // One that cannot be opened cannot be written by a session either.
  if (*fd < 0) return lock_found::unopened;
  if (!lock_descriptor(*fd)) {
    close(*fd);
    *fd = -1;
    return lock_found::held_elsewhere;
  }
  struct stat opened {};
  if (fstat(*fd, &opened) != 0 || !same_file(opened, status)) {
    close(*fd);
    *fd = -1;
    return lock_found::changed;
  }
  return lock_found::held_here;
}

}  // namespace

delete_result delete_file(const file_name& name) {
  system_name buffer;
  const char* path = system_file_name(name, buffer);
  if (path == nullptr) return delete_result::other_failure;
  // The look and the unlink are two calls, and the file might change in
  // between; the operator named it and confirmed, and a file made writable
  // meanwhile is one that may go. A symbolic link's own bits are looked at:
  // the link is what unlink removes.
  struct stat status {};
  int fd = -1;
  // A file replaced between the look and the lock is looked at again.
  for (int attempt = 0;; ++attempt) {
    if (lstat(path, &status) != 0) {
      return classify_delete_error(static_cast<unsigned long>(errno));
    }
    if (!S_ISDIR(status.st_mode) && (status.st_mode & write_bits) == 0) {
      return delete_result::access_denied;
    }
    // Only a regular file is opened for its lock: the open of a device may
    // act on it, and a link's target is not what unlink removes.
    if (!S_ISREG(status.st_mode)) break;
    lock_found found = lock_to_delete(path, status, &fd);
    if (found == lock_found::held_elsewhere) {
      return delete_result::access_denied;
    }
    if (found != lock_found::changed) break;
    if (attempt == 3) return delete_result::other_failure;
  }
  // unlink(), not remove(): remove() would take an empty directory too. The
  // lock is held until the name is gone.
  int result = unlink(path);
  int error = errno;
  if (fd >= 0) close(fd);
  if (result == 0) return delete_result::deleted;
  return classify_delete_error(static_cast<unsigned long>(error));
}

delete_result classify_delete_error(unsigned long error_code) {
  switch (error_code) {
    case ENOENT:
    case ENOTDIR:
      return delete_result::not_found;
    case EACCES:
    case EPERM:
    case EROFS:
    case EBUSY:
    case ETXTBSY:
    case EISDIR:  // Linux's answer for a directory; others give EPERM.
      return delete_result::access_denied;
    default:
      return delete_result::other_failure;
  }
}
