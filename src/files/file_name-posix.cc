#include <cstring>

#include "files/file_name.h"
#include "text/code_page.h"

const char* system_file_name(const file_name& name, system_name& buffer) {
  // A name that was Unicode before the reader turned it into code page 437
  // must name the file that the operator saw.
  if (name.origin == name_origin::bytes) return name.text;
  std::size_t size = std::strlen(name.text);
  if (3 * size >= sizeof buffer) return nullptr;
  buffer[encode_utf8(name.text, size, buffer)] = '\0';
  return &buffer[0];
}

const char* command_line_name(const char* argument, int /*from_end*/,
                              char* /*buffer*/, std::size_t /*capacity*/,
                              command_name_flaw& flaw) {
  flaw = command_name_flaw::none;
  return argument;
}

const char* utf8_answer_name(const char* name, char* buffer,
                             std::size_t capacity) {
  std::size_t size = std::strlen(name);
  decoded_text decoded = decode_utf8_line(name, size, buffer, capacity, false);
  if (decoded.flaw != input_flaw::none || decoded.used != size) return nullptr;
  return name;
}

text_file_form system_text_file_form() { return text_file_form::posix; }
