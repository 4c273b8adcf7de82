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

// What the look at a file to be deleted found, before its lock.
struct deletion {
  struct stat status;
  // What a look that ended the delete found: the name's own error, a
  // read-only file, a lock that another session holds.
  delete_result result;
};

// Looks at the file at path, with context a deletion, and takes the lock of
// a regular one, the lock that Create and Add hold while they write it (and
// that other programs take with flock), so that no session writes on into a
// file that is gone. Sets *fd to the descriptor that holds it, -1 when none
// does: for a file that is no regular one, whose open may act on a device
// and whose link's target is not what unlink removes, and for one that
// cannot be opened, which no session can write either. Returns locked;
// refused when the look or another session's lock ends the delete; changed
// when the file opened is not the one looked at.
lock_step look_and_lock(const char* path, int* fd, void* context) {
  auto& found = *static_cast<deletion*>(context);
  *fd = -1;
  // A symbolic link's own bits are looked at: the link is what unlink
  // removes.
  if (lstat(path, &found.status) != 0) {
    found.result = classify_delete_error(static_cast<unsigned long>(errno));
    return lock_step::refused;
  }
  if (!S_ISDIR(found.status.st_mode) &&
      (found.status.st_mode & write_bits) == 0) {
    found.result = delete_result::access_denied;
    return lock_step::refused;
  }
  if (!S_ISREG(found.status.st_mode)) return lock_step::locked;
  int opened = open_to_lock(path);
  if (opened < 0) return lock_step::locked;
  if (!lock_descriptor(opened)) {
    close(opened);
    found.result = delete_result::access_denied;
    return lock_step::refused;
  }
  struct stat status {};
  if (fstat(opened, &status) != 0 || status.st_dev != found.status.st_dev ||
      status.st_ino != found.status.st_ino) {
    close(opened);
    return lock_step::changed;
  }
  *fd = opened;
  return lock_step::locked;
}

}  // namespace

delete_result delete_file(const file_name& name) {
  system_name buffer;
  const char* path = system_file_name(name, buffer);
  if (path == nullptr) return delete_result::other_failure;
  // The look and the unlink are two calls, and the file might change in
  // between; the operator named it and confirmed, and a file made writable
  // meanwhile is one that may go.
  deletion found{};
  int fd = -1;
  switch (lock_named_file(path, look_and_lock, &found, &fd)) {
    case lock_step::locked:
      break;
    case lock_step::refused:
      return found.result;
    case lock_step::interrupted:
    case lock_step::changed:
      return delete_result::other_failure;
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
