#include <windows.h>

#include "files/file_name.h"
#include "files/input_file.h"
#include "files/open_failure.h"
#include "files/windows_name.h"
#include "platform/system-win32.h"
#include "platform/system.h"

namespace {

DWORD last_error = ERROR_SUCCESS;
char error_text[256];

HANDLE handle_of(os_file file) {
  return reinterpret_cast<HANDLE>(file);  // NOLINT(performance-no-int-to-ptr)
}

// Returns why the open of path to be read failed with error, GetLastError().
open_failure failure_of(const wchar_t* path, DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return path[0] == L'\0' ? open_failure::no_name
                              : open_failure::missing_file;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return open_failure::missing_folder;
    case ERROR_ACCESS_DENIED: {
      // A folder is refused so, as a file that its rights keep from being
      // read.
      DWORD attributes = GetFileAttributesW(path);
      if (attributes != INVALID_FILE_ATTRIBUTES &&
          (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return open_failure::folder;
      }
      return open_failure::not_readable;
    }
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return open_failure::in_use;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
      return open_failure::invalid_name;
    case ERROR_FILENAME_EXCED_RANGE:
      return open_failure::too_long;
    default:
      return open_failure::other;
  }
}

}  // namespace

file_status open_input_file(const char* name, os_file* file,
                            open_failure* failure, input_sharing sharing) {
  // A device would be read as the file (AUX or COM1 waiting on the modem),
  // and the answers of a name that the dialogs refuse would fail.
  *failure = windows_name_fault_of(name);
  if (*failure != open_failure::none) return file_status::failed;
  system_name buffer;
  const wchar_t* path = system_file_name({name, name_origin::bytes}, buffer);
  if (path == nullptr) {
    *failure = open_failure::too_long;
    return file_status::failed;
  }
  // Shared for writing too, when asked: a file that a session is writing can
  // still be checked. Otherwise no program can open it to write until it is
  // closed, and one that has it open so refuses the open. An interrupt
  // cancels an open that waits (a named pipe).
  DWORD share = sharing == input_sharing::writers
                    ? FILE_SHARE_READ | FILE_SHARE_WRITE
                    : FILE_SHARE_READ;
  if (!begin_blocking_call()) return file_status::interrupted;
  HANDLE handle = CreateFileW(path, GENERIC_READ, share, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD error = GetLastError();
  end_blocking_call();
  if (system_interrupted()) {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    return file_status::interrupted;
  }
  if (handle == INVALID_HANDLE_VALUE) {
    *failure = failure_of(path, error);
    return file_status::failed;
  }
  // A device that its name did not give away (\\.\COM1, CONIN$).
  if (GetFileType(handle) == FILE_TYPE_CHAR) {
    CloseHandle(handle);
    *failure = open_failure::device;
    return file_status::failed;
  }
  *file = reinterpret_cast<os_file>(handle);
  return file_status::done;
}

file_status read_input_file(os_file file, char* data, std::size_t size,
                            std::size_t* got) {
  *got = 0;
  DWORD count = 0;
  DWORD asked = size < 0x10000000 ? static_cast<DWORD>(size) : 0x10000000;
  // Between the reads of a long file as within one that waits (a pipe's),
  // Ctrl-C ends the reading.
  if (!begin_blocking_call()) return file_status::interrupted;
  BOOL done = ReadFile(handle_of(file), data, asked, &count, nullptr);
  DWORD error = done ? ERROR_SUCCESS : GetLastError();
  end_blocking_call();
  if (system_interrupted()) return file_status::interrupted;
  if (done) {
    *got = count;
    return file_status::done;
  }
  // The writer of a pipe closing it is the pipe's end.
  if (error == ERROR_BROKEN_PIPE) return file_status::done;
  last_error = error;
  return file_status::failed;
}

bool identify_input_file(os_file file, file_identity* identity) {
  BY_HANDLE_FILE_INFORMATION information{};
  FILE_BASIC_INFO basic{};
  if (!GetFileInformationByHandle(handle_of(file), &information) ||
      !GetFileInformationByHandleEx(handle_of(file), FileBasicInfo, &basic,
                                    sizeof basic)) {
    last_error = GetLastError();
    return false;
  }
  auto joined = [](DWORD high, DWORD low) {
    return static_cast<std::uint64_t>(high) << 32 | low;
  };
  *identity = {information.dwVolumeSerialNumber,
               joined(information.nFileIndexHigh, information.nFileIndexLow),
               joined(information.nFileSizeHigh, information.nFileSizeLow),
               static_cast<std::int64_t>(
                   joined(information.ftLastWriteTime.dwHighDateTime,
                          information.ftLastWriteTime.dwLowDateTime)),
               basic.ChangeTime.QuadPart};
  return true;
}

bool is_standard_output(os_file /*file*/) {
  // A redirection to the file holds it open to write, and the open, which
  // shares it with no writer, has refused it already as another program's.
  return false;
}

bool rewind_input_file(os_file file) {
  if (GetFileType(handle_of(file)) != FILE_TYPE_DISK) return false;
  LARGE_INTEGER start{};
  return SetFilePointerEx(handle_of(file), start, nullptr, FILE_BEGIN) != 0;
}

void close_input_file(os_file file) { CloseHandle(handle_of(file)); }

const char* input_file_error() {
  return error_in_words(last_error, error_text);
}
