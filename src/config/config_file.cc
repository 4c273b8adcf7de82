#include "config/config_file.h"

#include <cstring>

#include "config/output_open.h"

// The lines are kept here, not in a stdio stream, so that writing them out
// can wait for a slow file (a FIFO) and still be ended by an interrupt.
struct config_stream {
  os_file file;
  // True once a write failed: the lines after it are dropped, so that the
  // file never has a gap, and the close tells.
  bool failed;
  // The lines not yet handed to the operating system.
  std::size_t used;
  char lines[1 << 16];
};

config_stream* config_file = nullptr;

namespace {

// The one stream: at most one configuration file is open at a time.
config_stream open_stream;

// Every line ends with CR LF, on every platform.
constexpr char line_end[] = "\r\n";
constexpr std::size_t line_end_size = sizeof line_end - 1;

// Hands the buffered lines to the operating system. Returns interrupted
// when an interrupt arrived while the file made it wait.
file_status hand_over() {
  config_stream& stream = *config_file;
  if (stream.failed) stream.used = 0;
  if (stream.used == 0) return file_status::done;
  std::size_t written = 0;
  file_status status =
      write_output_file(stream.file, stream.lines, stream.used, &written);
  if (status == file_status::failed) {
    // Dropped at once: kept, they would leave no room for the next line.
    stream.failed = true;
    stream.used = 0;
    return status;
  }
  // What was not taken stays for the close to try again.
  std::memmove(stream.lines, stream.lines + written, stream.used - written);
  stream.used -= written;
  return status;
}

// Appends size bytes of a line to the stream's buffer, handing the buffer
// over whenever it is full. It goes out whole, though it then ends inside a
// line: on ext4 the system takes 64 KiB a third faster at a page boundary
// than at a line end. Before every wait and at the close all is handed
// over, so the file then ends with a whole line. Returns interrupted, the
// rest of the bytes left out, when an interrupt arrived while the file made
// it wait; otherwise done.
file_status put(const char* text, std::size_t size) {
  config_stream& stream = *config_file;
  while (size > sizeof stream.lines - stream.used) {
    std::size_t room = sizeof stream.lines - stream.used;
    std::memcpy(stream.lines + stream.used, text, room);
    stream.used += room;
    text += room;
    size -= room;
    // Done or failed, the buffer is empty after it.
    if (hand_over() == file_status::interrupted) {
      return file_status::interrupted;
    }
  }
  std::memcpy(stream.lines + stream.used, text, size);
  stream.used += size;
  return file_status::done;
}

// Appends a line of two pieces and the line end to the stream's buffer.
// Returns what put returns. Inline, so that a key of constant size is copied
// without a call.
inline file_status put_line(const char* first, std::size_t first_size,
                            const char* second, std::size_t second_size) {
  config_stream& stream = *config_file;
  std::size_t size = first_size + second_size + line_end_size;
  if (size > sizeof stream.lines - stream.used) {
    if (put(first, first_size) == file_status::done &&
        put(second, second_size) == file_status::done) {
      return put(line_end, line_end_size);
    }
    return file_status::interrupted;
  }
  char* line = stream.lines + stream.used;
  std::memcpy(line, first, first_size);
  std::memcpy(line + first_size, second, second_size);
  std::memcpy(line + first_size + second_size, line_end, line_end_size);
  stream.used += size;
  return file_status::done;
}

}  // namespace

file_status open_config_file_named(const char* name, open_mode mode) {
  os_file file = 0;
  output_file_facts facts{};
  file_status status = open_config_output(name, mode, &file, &facts);
  if (status != file_status::done) return status;
  open_stream.file = file;
  open_stream.failed = false;
  open_stream.used = 0;
  config_file = &open_stream;
  return status;
}

file_status append_config_setting(const config_key& key, const char* value) {
  return put_line(key, key_size, value, std::strlen(value));
}

file_status append_config_value(const config_key& key, const char* value,
                                std::size_t size) {
  return put_line(key, key_size, value, size);
}

file_status append_config_line(const char* text) {
  return put_line(text, std::strlen(text), "", 0);
}

file_status write_out_config_file() {
  if (hand_over() == file_status::interrupted) return file_status::interrupted;
  sync_output_file(config_file->file);
  return file_status::done;
}

bool close_config_file() {
  // An interrupt in this last write (a FIFO that stopped reading) leaves the
  // rest unwritten; the program ends all the same.
  bool written = hand_over() == file_status::done && !config_file->failed;
  bool closed = close_output_file(config_file->file);
  config_file = nullptr;
  return written && closed;
}
