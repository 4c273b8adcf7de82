#include <windows.h>
// After windows.h, whose types it takes.
#include <shellapi.h>

#include <cstring>
#include <cwchar>

#include "files/file_name.h"
#include "text/code_page.h"

const wchar_t* system_file_name(const file_name& name, system_name& buffer) {
  // Windows' own names are UTF-16, whatever the origin; the narrow calls
  // would read the bytes in the ANSI code page, which is not the console's.
  std::size_t size = std::strlen(name.text);
  if (size >= sizeof buffer / sizeof *buffer) return nullptr;
  buffer[encode_utf16(name.text, size, buffer)] = L'\0';
  return buffer;
}

namespace {

using wide_name = wchar_t[3 * 255 + 1];

// Sets wide to the command line's own UTF-16 form of argument, from_end
// places from its end: the C library's ANSI form loses what the ANSI code
// page lacks, or gives another letter for it (an omega becomes O). Returns
// false when the command line does not show the same argument there.
bool unicode_argument(const char* argument, int from_end, wide_name& wide) {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr) return false;
  int index = count - from_end;
  bool same = false;
  if (index > 0 && index < count &&
      wcslen(arguments[index]) < sizeof wide / sizeof *wide) {
    // Parsed as the C library parsed it: its ANSI form is the argument.
    char narrow[4 * sizeof wide / sizeof *wide];
    int bytes = WideCharToMultiByte(CP_ACP, 0, arguments[index], -1, narrow,
                                    sizeof narrow, nullptr, nullptr);
    same = bytes > 0 && std::strcmp(narrow, argument) == 0;
    if (same) wcscpy(wide, arguments[index]);
  }
  LocalFree(arguments);
  return same;
}

}  // namespace

const char* command_line_name(const char* argument, int from_end, char* buffer,
                              std::size_t capacity, command_name_flaw& flaw) {
  wide_name wide;
  int units = 0;
  flaw = command_name_flaw::too_long;
  if (unicode_argument(argument, from_end, wide)) {
    units = static_cast<int>(wcslen(wide)) + 1;
  } else {
    units = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, argument, -1,
                                wide, sizeof wide / sizeof *wide);
    if (units <= 0 && GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
      flaw = command_name_flaw::lacking;
    }
  }
  if (units <= 0 || capacity == 0) return nullptr;
  auto size = static_cast<std::size_t>(units - 1);
  decoded_text decoded =
      decode_utf16_line(wide, size, buffer, capacity - 1, false);
  if (decoded.flaw != input_flaw::none) flaw = command_name_flaw::lacking;
  if (decoded.flaw != input_flaw::none || decoded.used != size) return nullptr;
  buffer[decoded.written] = '\0';
  flaw = command_name_flaw::none;
  return buffer;
}

const char* utf8_answer_name(const char* name, char* buffer,
                             std::size_t capacity) {
  std::size_t size = std::strlen(name);
  if (3 * size >= capacity) return nullptr;
  buffer[encode_utf8(name, size, buffer)] = '\0';
  return buffer;
}

text_file_form system_text_file_form() { return text_file_form::windows; }
