#include "config/output_file.h"

namespace {

// A configuration file gets a whole block at a time, whatever its length.
constexpr std::size_t buffer_size = 1 << 16;

}  // namespace

std::FILE* open_output_file(const char* name, open_mode mode) {
  // Binary mode: the line ends are written as CR LF by the writer itself, and
  // text-mode appending would drop a Ctrl-Z byte at the end of the file.
  std::FILE* stream = std::fopen(name, mode == open_mode::write ? "wb" : "ab");
  if (stream != nullptr) {
    std::setvbuf(stream, nullptr, _IOFBF, buffer_size);
  }
  return stream;
}

bool close_output_file(std::FILE* stream) {
  bool written = std::ferror(stream) == 0;
  return (std::fclose(stream) == 0) && written;
}
