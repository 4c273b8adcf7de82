#include <errno.h>
#include <unistd.h>

#include "files/delete_file.h"
#include "files/file_name.h"

delete_result delete_file(const char* name) {
  system_name buffer;
  const char* path = system_file_name(name, buffer);
  if (path == nullptr) return delete_result::other_failure;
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
