// Deleting a file, with its failure sorted into the classes that the operator
// is told. delete_file-posix.cc and delete_file-win32.cc implement it.
#ifndef ZEPH_FILES_DELETE_FILE_H_
#define ZEPH_FILES_DELETE_FILE_H_

#include "files/file_name.h"

// What became of a delete.
enum class delete_result { deleted, not_found, access_denied, other_failure };

// Deletes the named file; a directory is never removed. Returns deleted, or
// the class of the failure.
delete_result delete_file(const file_name& name);

// Returns the class of a failed delete from the operating system's error
// code (errno on POSIX, GetLastError() on Windows).
delete_result classify_delete_error(unsigned long error_code);

#endif  // ZEPH_FILES_DELETE_FILE_H_
