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
