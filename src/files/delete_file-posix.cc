#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/delete_file.h"
#include "files/file_name.h"

namespace {

// Any of the write permission bits: without all of them a file is read-only,
// as the read-only attribute makes a file on Windows, whoever asks.
constexpr mode_t write_bits = S_IWUSR | S_IWGRP | S_IWOTH;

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
  if (lstat(path, &status) == 0 && !S_ISDIR(status.st_mode) &&
      (status.st_mode & write_bits) == 0) {
    return delete_result::access_denied;
  }
  // unlink(), not remove(): remove() would take an empty directory too.
  if (unlink(path) == 0) return delete_result::deleted;
  return classify_delete_error(static_cast<unsigned long>(errno));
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
