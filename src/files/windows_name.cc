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

bool is_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool is_separator(char c) { return c == '\\' || c == '/'; }

// Returns what follows the prefix of a long-path name, "\\?\" before a
// drive's letter, colon and backslash or before "UNC\" and a share: the
// system takes it as it stands, but the board and every other program open
// the file by that ordinary name, so it is checked as any name is. Returns
// name itself when it has no such prefix, and nullptr for any other name of
// the system's device namespace, which begins "\\?\" or "\\.\" (or with
// slashes): "\\.\COM1", "\\?\C:" (the volume), "\\.\PhysicalDrive0".
const char* past_long_path_prefix(const char* name) {
  if (!(is_separator(name[0]) && is_separator(name[1]) &&
        (name[2] == '?' || name[2] == '.') && is_separator(name[3]))) {
    return name;
  }
  if (std::strncmp(name, "\\\\?\\", 4) != 0) return nullptr;
  const char* path = name + 4;
  if (is_letter(path[0]) && path[1] == ':' && path[2] == '\\') return path;
  if (same_word(path, 3, "UNC") && path[3] == '\\') return path + 3;
  return nullptr;
}

}  // namespace

open_failure windows_name_fault_of(const char* name) {
  const char* path = past_long_path_prefix(name);
  if (path == nullptr) return open_failure::device;
  // A drive's letter and colon ("C:NUL", "C:\MAIL") stand before the
  // folders; any other colon names a stream.
  bool drive = is_letter(path[0]) && path[1] == ':';
  const char* start = drive ? path + 2 : path;
  const char* last = start;
  bool colon = false;
  for (const char* p = start; *p != '\0'; ++p) {
    if (is_separator(*p)) last = p + 1;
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
