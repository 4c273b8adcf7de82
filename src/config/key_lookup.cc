/*
 * Finds a key's index in the format table by the whole run of capitals that the text starts with.
 */
#include "config/key_lookup.h"

#include <cstring>

std::size_t key_named(const char* text, std::size_t size) {
  std::size_t length = 0;
  while (length < size && text[length] >= 'A' && text[length] <= 'Z') {
    ++length;
  }
  for (std::size_t i = 0; i < key_count; ++i) {
    const char* name = config_format[i].name;
    if (std::strlen(name) == length && std::memcmp(text, name, length) == 0) {
      return i;
    }
  }
  return key_count;
}
