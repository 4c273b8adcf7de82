#include <windows.h>

#include "config/output_file.h"
#include "console/system-win32.h"
#include "files/file_name.h"

namespace {

// A HANDLE travels through the portable code as the integer os_file.
HANDLE handle_of(os_file file) {
  return reinterpret_cast<HANDLE>(file);  // NOLINT(performance-no-int-to-ptr)
}

}  // namespace

file_status open_output_file(const char* name, open_mode mode, os_file* file) {
  system_name buffer;
  const wchar_t* path = system_file_name(name, buffer);
  if (path == nullptr) return file_status::failed;
  if (!begin_blocking_call()) return file_status::interrupted;
  // FILE_APPEND_DATA alone makes every write go to the end of the file, as
  // fopen's "a" does.
  HANDLE handle = CreateFileW(
      path, mode == open_mode::write ? GENERIC_WRITE : FILE_APPEND_DATA,
      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
      mode == open_mode::write ? CREATE_ALWAYS : OPEN_ALWAYS,
      FILE_ATTRIBUTE_NORMAL, nullptr);
  end_blocking_call();
  if (handle == INVALID_HANDLE_VALUE) return file_status::failed;
  *file = reinterpret_cast<os_file>(handle);
  return file_status::done;
}

file_status write_output_file(os_file file, const char* data, std::size_t size,
                              std::size_t* written) {
  HANDLE handle = handle_of(file);
  // A disk file never blocks for long, and is still written once an
  // interrupt has arrived; a pipe may block, and the interrupt cancels it.
  bool disk = GetFileType(handle) == FILE_TYPE_DISK;
  *written = 0;
  while (*written < size) {
    std::size_t left = size - *written;
    DWORD piece = left > 0x10000000 ? 0x10000000 : static_cast<DWORD>(left);
    DWORD count = 0;
    if (!disk && !begin_blocking_call()) return file_status::interrupted;
    BOOL done = WriteFile(handle, data + *written, piece, &count, nullptr);
    DWORD error = done ? ERROR_SUCCESS : GetLastError();
    if (!disk) end_blocking_call();
    *written += count;
    if (error == ERROR_OPERATION_ABORTED) return file_status::interrupted;
    if (!done || count == 0) return file_status::failed;
  }
  return file_status::done;
}

void sync_output_file(os_file file) { FlushFileBuffers(handle_of(file)); }

bool close_output_file(os_file file) {
  return CloseHandle(handle_of(file)) != 0;
}
