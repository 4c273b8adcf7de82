#include "config/config_file.h"

#include <cstring>

#include "console/pause.h"
#include "console/prompt.h"

std::FILE* config_file = nullptr;

const char* const packer_values[5] = {
    "PKZIP -es ! , PKUNZIP -o !",  // 1: ZIP 1.10
    "PKZIP -es ! , PKUNZIP -o !",  // 2: ZIP 2.x takes the same commands
    "ARJ a ! , ARJ e -y !",        // 3: ARJ
    "LHA a -m ! , LHA e -m !",     // 4: LZH
    "PKPAK -a ! , PKUNPAK -r !",   // 5: PAK
};

namespace {

// Every line ends with CR LF, on every platform.
constexpr char line_end[] = "\r\n";

void put(const char* text) {
  std::fwrite(text, 1, std::strlen(text), config_file);
}

}  // namespace

int open_config_file(open_mode mode) {
  prompt_input("\nName of Configuration File: ", input_line,
               prompt_mode::number);
  config_file = open_output_file(input_line, mode);
  if (config_file != nullptr) return 0;
  write_text("\n\t\aError: Can't open file for writing!\n");
  pause_one_second();
  return -1;
}

void write_config_setting(const char* key, const char* value) {
  put(key);
  put(value);
  put(line_end);
}

void write_config_line(const char* text) {
  put(text);
  put(line_end);
}

bool close_config_file() {
  std::FILE* stream = config_file;
  config_file = nullptr;
  return close_output_file(stream);
}
