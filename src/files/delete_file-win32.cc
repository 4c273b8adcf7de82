#include <windows.h>

#include "files/delete_file.h"
#include "files/file_name.h"
#include "files/windows_name.h"

delete_result delete_file(const file_name& name) {
  // The system would delete another file than the one named ("HUB.CFG."
  // deletes HUB.CFG), or try a device: no file of that very name exists.
  if (!names_exactly_one_file(name.text)) return delete_result::not_found;
  system_name buffer;
  const wchar_t* path = system_file_name(name, buffer);
  if (path == nullptr) return delete_result::other_failure;
  // DeleteFileW removes files only; a directory is refused as access denied.
  if (DeleteFileW(path)) return delete_result::deleted;
  return classify_delete_error(GetLastError());
}

delete_result classify_delete_error(unsigned long error_code) {
  switch (error_code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME:  // a name no file can have, such as "a?b"
      return delete_result::not_found;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_NETWORK_ACCESS_DENIED:
      return delete_result::access_denied;
    default:
      return delete_result::other_failure;
  }
}
