#include <windows.h>

#include "files/file_name.h"
#include "files/input_file.h"
#include "files/open_failure.h"
#include "files/windows_name.h"

namespace {

DWORD last_error = ERROR_SUCCESS;
char error_text[256];
// Why a name was refused before any call, or nullptr.
const char* refusal = nullptr;

HANDLE handle_of(os_file file) {
  return reinterpret_cast<HANDLE>(file);  // NOLINT(performance-no-int-to-ptr)
}

}  // namespace

bool open_input_file(const char* name, os_file* file) {
  // A device would be read as the file (AUX or COM1 waiting on the modem),
  // and the answers of a name that the dialogs refuse would fail.
  open_failure fault = windows_name_fault_of(name);
  refusal = fault != open_failure::none ? open_failure_words(fault) : nullptr;
  if (refusal != nullptr) return false;
  system_name buffer;
  const wchar_t* path = system_file_name({name, name_origin::bytes}, buffer);
  if (path == nullptr) {
    last_error = ERROR_FILENAME_EXCED_RANGE;
    return false;
  }
  // Shared for writing too: a file that a session is writing can still be
  // checked.
  HANDLE handle =
      CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    last_error = GetLastError();
    return false;
  }
  *file = reinterpret_cast<os_file>(handle);
  return true;
}

bool read_input_file(os_file file, char* data, std::size_t size,
                     std::size_t* got) {
  *got = 0;
  DWORD count = 0;
  DWORD asked = size < 0x10000000 ? static_cast<DWORD>(size) : 0x10000000;
  if (ReadFile(handle_of(file), data, asked, &count, nullptr)) {
    *got = count;
    return true;
  }
  last_error = GetLastError();
  refusal = nullptr;
  // The writer of a pipe closing it is the pipe's end.
  return last_error == ERROR_BROKEN_PIPE;
}

bool rewind_input_file(os_file file) {
  if (GetFileType(handle_of(file)) != FILE_TYPE_DISK) return false;
  LARGE_INTEGER start{};
  return SetFilePointerEx(handle_of(file), start, nullptr, FILE_BEGIN) != 0;
}

void close_input_file(os_file file) { CloseHandle(handle_of(file)); }

const char* input_file_error() {
  if (refusal != nullptr) return refusal;
  DWORD size = FormatMessageA(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      last_error, MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT), error_text,
      sizeof error_text, nullptr);
  // Without its line end and full stop, as strerror gives it.
  while (size > 0 &&
         (error_text[size - 1] == '\r' || error_text[size - 1] == '\n' ||
          error_text[size - 1] == '.')) {
    --size;
  }
  if (size == 0) return "unknown error";
  error_text[size] = '\0';
  return error_text;
}
