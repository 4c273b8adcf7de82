#include <cstring>

#include "console/code_page.h"
#include "files/file_name.h"

const wchar_t* system_file_name(const char* name, system_name& buffer) {
  // Windows' own names are UTF-16; the narrow calls would read the bytes in
  // the ANSI code page, which is not the console's.
  std::size_t size = std::strlen(name);
  if (size >= sizeof buffer / sizeof *buffer) return nullptr;
  buffer[encode_utf16(name, size, buffer)] = L'\0';
  return buffer;
}
