#include <cstring>

#include "console/code_page.h"
#include "console/typing.h"
#include "files/file_name.h"

const char* system_file_name(const char* name, system_name& buffer) {
  // Typed at a terminal, or read from an answer file in UTF-8 or UTF-16, the
  // name was Unicode before the reader turned it into code page 437: the
  // file must have the name that the operator saw.
  if (!input_decoded_from_unicode()) return name;
  std::size_t size = std::strlen(name);
  if (3 * size >= sizeof buffer) return nullptr;
  buffer[encode_utf8(name, size, buffer)] = '\0';
  return &buffer[0];
}
