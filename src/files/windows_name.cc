#include "files/windows_name.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "text/code_page.h"

namespace {

// The devices that every folder holds, by the part of a name before its
// first dot. COM and LPT go with a digit, superscripts among them: code page
// 437 has only the superscript two (0xFD).
constexpr const char* plain_devices[] = {"CON",    "PRN",     "AUX",   "NUL",
                                         "CONIN$", "CONOUT$", "CLOCK$"};
constexpr const char* numbered_devices[] = {"COM", "LPT"};

// Returns true when the size characters at text are word, in any case.
bool same_word(const char* text, std::size_t size, const char* word) {
  if (std::strlen(word) != size) return false;
  for (std::size_t i = 0; i < size; ++i) {
    if (upper_case_letter(text[i]) != word[i]) return false;
  }
  return true;
}

bool is_device(const char* text, std::size_t size) {
  auto named = [&](std::size_t length) {
    return [=](const char* device) { return same_word(text, length, device); };
  };
  if (std::any_of(std::begin(plain_devices), std::end(plain_devices),
                  named(size))) {
    return true;
  }
  if (size != 4) return false;
  char number = text[3];
  if (!((number >= '1' && number <= '9') || number == '\xfd')) return false;
  return std::any_of(std::begin(numbered_devices), std::end(numbered_devices),
                     named(3));
}

}  // namespace

open_failure windows_name_fault_of(const char* name) {
  // A drive's letter and colon ("C:NUL", "C:\MAIL") stand before the
  // folders; any other colon names a stream.
  bool drive = ((name[0] >= 'A' && name[0] <= 'Z') ||
                (name[0] >= 'a' && name[0] <= 'z')) &&
               name[1] == ':';
  const char* start = drive ? name + 2 : name;
  const char* last = start;
  bool colon = false;
  for (const char* p = start; *p != '\0'; ++p) {
    if (*p == '\\' || *p == '/') last = p + 1;
    if (*p == ':') colon = true;
  }
  // The device's name is the part before the first dot or colon, the spaces
  // that end it dropped: "NUL .CFG" and "COM1:" are devices too.
  std::size_t stem = std::strcspn(last, ".:");
  while (stem > 0 && last[stem - 1] == ' ') --stem;
  if (is_device(last, stem)) return open_failure::device;
  if (colon) return open_failure::stream;
  std::size_t size = std::strlen(last);
  if (size > 0 && (last[size - 1] == '.' || last[size - 1] == ' ')) {
    return open_failure::dropped_ending;
  }
  return open_failure::none;
}

bool names_exactly_one_file(const char* name) {
  return windows_name_fault_of(name) == open_failure::none;
}
