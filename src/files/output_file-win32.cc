#include <windows.h>

#include "files/file_name.h"
#include "files/output_file.h"
#include "files/windows_name.h"
#include "platform/system-win32.h"

namespace {

// A HANDLE travels through the portable code as the integer os_file.
HANDLE handle_of(os_file file) {
  return reinterpret_cast<HANDLE>(file);  // NOLINT(performance-no-int-to-ptr)
}

os_file file_of(HANDLE handle) { return reinterpret_cast<os_file>(handle); }

// Returns the system's form of name, or nullptr when the name could open
// another file than the one typed (a device, a name the system shortens).
const wchar_t* exact_name(const file_name& name, system_name& buffer) {
  if (!names_exactly_one_file(name.text)) return nullptr;
  return system_file_name(name, buffer);
}

// Opens path with access and disposition; shared for reading only, so that
// while it is open no other session can open it to write: the lock of one
// writer. An interrupt cancels an open that waits (a named pipe).
HANDLE open_path(const wchar_t* path, DWORD access, DWORD disposition,
                 bool* interrupted) {
  *interrupted = !begin_blocking_call();
  if (*interrupted) return INVALID_HANDLE_VALUE;
  HANDLE handle = CreateFileW(path, access, FILE_SHARE_READ, nullptr,
                              disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD error = GetLastError();
  end_blocking_call();
  SetLastError(error);
  return handle;
}

}  // namespace

file_status open_output_file(const file_name& name, open_mode mode,
                             os_file* file, output_file_facts* facts) {
  static_cast<void>(mode);  // every write goes to the end in either mode
  facts->failure = windows_name_fault_of(name.text);
  if (facts->failure != open_failure::none) return file_status::failed;
  system_name buffer;
  const wchar_t* path = system_file_name(name, buffer);
  if (path == nullptr) {
    facts->failure = open_failure::too_long;
    return file_status::failed;
  }
  // Read as well as write, so that the backup can copy what the file holds;
  // OPEN_ALWAYS, never CREATE_ALWAYS, so that nothing is lost before the
  // backup is made.
  bool interrupted = false;
  HANDLE handle =
      open_path(path, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS, &interrupted);
  DWORD error = GetLastError();
  if (handle == INVALID_HANDLE_VALUE && !interrupted &&
      error == ERROR_ACCESS_DENIED) {
    handle = open_path(path, GENERIC_WRITE, OPEN_ALWAYS, &interrupted);
    error = GetLastError();
  }
  if (interrupted) return file_status::interrupted;
  if (handle == INVALID_HANDLE_VALUE) {
    facts->failure = classify_open_error(path, error);
    return file_status::failed;
  }
  facts->created = error != ERROR_ALREADY_EXISTS;
  facts->regular = GetFileType(handle) == FILE_TYPE_DISK;
  facts->size = 0;
  LARGE_INTEGER size{};
  if (facts->regular && GetFileSizeEx(handle, &size)) {
    facts->size = static_cast<std::uint64_t>(size.QuadPart);
  }
  *file = file_of(handle);
  return file_status::done;
}

bool create_new_file(const file_name& name, os_file* file) {
  system_name buffer;
  const wchar_t* path = exact_name(name, buffer);
  if (path == nullptr) return false;
  bool interrupted = false;
  HANDLE handle = open_path(path, GENERIC_WRITE, CREATE_NEW, &interrupted);
  if (handle == INVALID_HANDLE_VALUE) return false;
  *file = file_of(handle);
  return true;
}

bool create_replacement_file(const file_name& name, os_file like,
                             os_file* file) {
  system_name buffer;
  const wchar_t* path = exact_name(name, buffer);
  if (path == nullptr) return false;
  // The attributes that a file carries for its user; read-only is not
  // among them, since the old file was opened to be written.
  constexpr DWORD kept = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN |
                         FILE_ATTRIBUTE_SYSTEM |
                         FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  BY_HANDLE_FILE_INFORMATION old{};
  DWORD attributes = FILE_ATTRIBUTE_NORMAL;
  if (GetFileInformationByHandle(handle_of(like), &old) &&
      (old.dwFileAttributes & kept) != 0) {
    attributes = old.dwFileAttributes & kept;
  }
  HANDLE handle = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              CREATE_NEW, attributes, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  *file = file_of(handle);
  return true;
}

// A name is replaced as it is: a rename over a link replaces the link.
bool resolve_file_name(const file_name& name, char* /*buffer*/,
                       std::size_t /*capacity*/, file_name* target) {
  *target = name;
  return true;
}

bool regular_file_exists(const file_name& name) {
  system_name buffer;
  const wchar_t* path = exact_name(name, buffer);
  if (path == nullptr) return false;
  DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

bool read_output_file(os_file file, std::uint64_t offset, char* data,
                      std::size_t size, std::size_t* got) {
  *got = 0;
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD piece = size > 0x10000000 ? 0x10000000 : static_cast<DWORD>(size);
  DWORD count = 0;
  if (!ReadFile(handle_of(file), data, piece, &count, &at)) {
    return GetLastError() == ERROR_HANDLE_EOF;
  }
  *got = count;
  return true;
}

file_status write_output_file(os_file file, const char* data, std::size_t size,
                              std::size_t* written) {
  HANDLE handle = handle_of(file);
  // A disk file never blocks for long, and is still written once an
  // interrupt has arrived; a pipe may block, and the interrupt cancels it.
  bool disk = GetFileType(handle) == FILE_TYPE_DISK;
  *written = 0;
  // At the end, as in append mode: a read for the backup or a cut may have
  // moved the file's position.
  if (disk) {
    LARGE_INTEGER none{};
    if (!SetFilePointerEx(handle, none, nullptr, FILE_END)) {
      return file_status::failed;
    }
  }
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

bool resize_output_file(os_file file, std::uint64_t size) {
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(size);
  return SetFilePointerEx(handle_of(file), at, nullptr, FILE_BEGIN) &&
         SetEndOfFile(handle_of(file));
}

bool sync_output_file(os_file file) {
  HANDLE handle = handle_of(file);
  // A pipe or a console has nothing to put on a disk.
  if (GetFileType(handle) != FILE_TYPE_DISK) return true;
  return FlushFileBuffers(handle) != 0;
}

bool close_output_file(os_file file) {
  return CloseHandle(handle_of(file)) != 0;
}

bool replace_file(const file_name& from, const file_name& to) {
  system_name from_buffer;
  system_name to_buffer;
  const wchar_t* from_path = exact_name(from, from_buffer);
  const wchar_t* to_path = exact_name(to, to_buffer);
  if (from_path == nullptr || to_path == nullptr) return false;
  return MoveFileExW(from_path, to_path,
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool ready_to_replace(const file_name& to, os_file* held) {
  CloseHandle(handle_of(*held));
  system_name buffer;
  const wchar_t* path = exact_name(to, buffer);
  if (path == nullptr) return false;
  // Shared with nobody: refused while any other program has it open, a
  // reader that shares its writing among them, and then refusing them all.
  HANDLE again = CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  if (again == INVALID_HANDLE_VALUE) return false;
  *held = file_of(again);
  return true;
}

bool replace_held_file(const file_name& from, os_file held,
                       const file_name& to) {
  // A file that is open, even by this program, is not replaced: closed
  // first, and another program that opens it in that instant makes the
  // move fail, before anything changed.
  CloseHandle(handle_of(held));
  return replace_file(from, to);
}

// Windows needs no step of its own for the folder: the change that a rename
// makes in it is on the disk already with MOVEFILE_WRITE_THROUGH, and the
// entry that a Create adds is among the file's metadata, which the file's
// own sync, FlushFileBuffers, commits.
bool sync_folder_of(const file_name& /*name*/) { return true; }

bool remove_output_file(const file_name& name) {
  system_name buffer;
  const wchar_t* path = exact_name(name, buffer);
  return path != nullptr && DeleteFileW(path) != 0;
}

open_failure classify_open_error(const wchar_t* path, unsigned long error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return path[0] == L'\0' ? open_failure::no_name
                              : open_failure::missing_folder;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return open_failure::missing_folder;
    case ERROR_ACCESS_DENIED: {
      // The file's attributes tell a read-only file and a folder from a
      // file that the folder's rights refuse.
      DWORD attributes = GetFileAttributesW(path);
      if (attributes == INVALID_FILE_ATTRIBUTES) {
        return open_failure::access_denied;
      }
      if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return open_failure::folder;
      }
      if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return open_failure::read_only;
      }
      return open_failure::access_denied;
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
    case ERROR_WRITE_PROTECT:
      return open_failure::read_only_disk;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return open_failure::disk_full;
    default:
      return open_failure::other;
  }
}

bool close_and_remove_output_file(os_file file, const file_name& name) {
  BY_HANDLE_FILE_INFORMATION made{};
  bool known = GetFileInformationByHandle(handle_of(file), &made) != 0;
  CloseHandle(handle_of(file));
  system_name buffer;
  const wchar_t* path = exact_name(name, buffer);
  if (!known || path == nullptr) return false;
  // Opened again shared with nobody: one that another session holds open
  // now, having taken the name in the moment after the close, is refused
  // here and kept.
  HANDLE again =
      CreateFileW(path, DELETE | FILE_READ_ATTRIBUTES, 0, nullptr,
                  OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (again == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION found{};
  FILE_DISPOSITION_INFO disposition{TRUE};
  bool removed =
      GetFileInformationByHandle(again, &found) != 0 &&
      found.dwVolumeSerialNumber == made.dwVolumeSerialNumber &&
      found.nFileIndexHigh == made.nFileIndexHigh &&
      found.nFileIndexLow == made.nFileIndexLow &&
      SetFileInformationByHandle(again, FileDispositionInfo, &disposition,
                                 sizeof disposition) != 0;
  CloseHandle(again);
  return removed;
}
