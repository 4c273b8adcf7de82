#include <windows.h>

#include <cstring>

#include "console/code_page.h"
#include "files/file_name.h"

const wchar_t* system_file_name(const file_name& name, system_name& buffer) {
  // Windows' own names are UTF-16, whatever the origin; the narrow calls
  // would read the bytes in the ANSI code page, which is not the console's.
  std::size_t size = std::strlen(name.text);
  if (size >= sizeof buffer / sizeof *buffer) return nullptr;
  buffer[encode_utf16(name.text, size, buffer)] = L'\0';
  return buffer;
}

const char* command_line_name(const char* argument, char* buffer,
                              std::size_t capacity) {
  wchar_t wide[3 * 255 + 1];
  int units = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, argument, -1,
                                  wide, sizeof wide / sizeof *wide);
  if (units <= 0 || capacity == 0) return nullptr;
  auto size = static_cast<std::size_t>(units - 1);
  decoded_text decoded =
      decode_utf16_line(wide, size, buffer, capacity - 1, false);
  if (decoded.flaw != input_flaw::none || decoded.used != size) return nullptr;
  buffer[decoded.written] = '\0';
  return buffer;
}

const char* utf8_answer_name(const char* name, char* buffer,
                             std::size_t capacity) {
  std::size_t size = std::strlen(name);
  if (3 * size >= capacity) return nullptr;
  buffer[encode_utf8(name, size, buffer)] = '\0';
  return buffer;
}
