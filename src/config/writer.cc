#include "config/writer.h"

#include <cstdint>
#include <cstring>

#include "config/output_open.h"
#include "text/code_page.h"

// The lines are kept here, not in a stdio stream, so that writing them out
// can wait for a slow file (a FIFO) and still be ended by an interrupt, and
// so that only whole lines are handed over.
struct config_stream {
  // The file the lines go to, and the named one it replaces; what the open
  // found: a regular file can be read, cut and synced.
  config_output output;
  config_changes changes;
  // Of a file that Add writes to all or nothing: where its lines began,
  // after the Ctrl-Z bytes that fix_the_end cut from its end.
  std::uint64_t added_from;
  // True until the first lines go to an existing file that Add writes to:
  // its end is looked at first (see fix_the_end).
  bool end_unchecked;
  // True once a write or a sync failed: the lines after it are dropped, so
  // that the file never has a gap.
  bool failed;
  // True when bytes went to the file since it was last synced, and when its
  // folder is still to be synced: a wait that wrote nothing syncs nothing.
  bool unsynced;
  bool folder_unsynced;
  // The bytes of a regular file up to the end of its last whole line.
  std::uint64_t whole_size;
  // The name the file was opened by: its text, and where its bytes came
  // from.
  char name[backup_name_capacity];
  name_origin origin;
  // The lines not yet handed to the operating system, or of a FIFO that
  // took part of them, what it did not take.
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

// Returns the bytes of data up to and with its last line feed; 0 when it has
// none.
std::size_t whole_lines(const char* data, std::size_t size) {
  for (std::size_t at = size; at > 0; --at) {
    if (data[at - 1] == '\n') return at;
  }
  return 0;
}

// Returns how many of the written bytes at lines a failed write keeps in
// the file: their whole lines, less an empty line that ends them. An empty
// line is a block's start, whose CONF line it belongs to: it goes with the
// cut, or each failed Add would leave one more.
std::size_t lines_kept(const char* lines, std::size_t written) {
  std::size_t kept = whole_lines(lines, written);
  if (kept >= line_end_size &&
      std::memcmp(lines + kept - line_end_size, line_end, line_end_size) == 0 &&
      (kept == line_end_size || lines[kept - line_end_size - 1] == '\n')) {
    kept -= line_end_size;
  }
  return kept;
}

// Makes the end of the file Add writes to one that a reader of the added
// lines reaches: the Ctrl-Z bytes that end it are cut, since a DOS reader
// stops at the first; and a last line without its line end gets one, or the
// empty line that starts the first block would join it. A file that cannot
// be read is added to as it is.
void fix_the_end(config_stream& stream) {
  stream.end_unchecked = false;
  std::uint64_t size = stream.output.facts.size;
  char tail[512];
  char last = '\n';
  // From the end back, a piece at a time, while it holds only Ctrl-Z bytes.
  while (size > 0) {
    std::uint64_t piece = size < sizeof tail ? size : sizeof tail;
    std::size_t got = 0;
    if (!read_output_file(stream.output.file, size - piece, tail,
                          static_cast<std::size_t>(piece), &got) ||
        got != piece) {
      return;
    }
    std::size_t kept = got;
    while (kept > 0 && tail[kept - 1] == end_of_file_byte) --kept;
    size -= got - kept;
    if (kept > 0) {
      last = tail[kept - 1];
      break;
    }
  }
  if (size < stream.output.facts.size &&
      !resize_output_file(stream.output.file, size)) {
    stream.failed = true;
    return;
  }
  stream.added_from = size;
  stream.whole_size = size;
  if (last == '\n') return;
  // A lone carriage return lacks only its line feed.
  const char* end = last == '\r' ? line_end + 1 : line_end;
  std::size_t end_size = std::strlen(end);
  std::size_t written = 0;
  if (write_output_file(stream.output.file, end, end_size, &written) !=
      file_status::done) {
    // Half a line end (its carriage return alone) is no line end either.
    resize_output_file(stream.output.file, size);
    stream.failed = true;
    return;
  }
  stream.whole_size += end_size;
}

}  // namespace

file_status hand_over_config_lines() {
  config_stream& stream = *config_file;
  if (stream.failed) stream.used = 0;
  if (stream.used == 0) return file_status::done;
  if (stream.end_unchecked) {
    fix_the_end(stream);
    // Told as a block's own write that fails is: before the next question.
    if (stream.failed) {
      stream.used = 0;
      return file_status::failed;
    }
  }
  std::size_t written = 0;
  file_status status = write_output_file(stream.output.file, stream.lines,
                                         stream.used, &written);
  if (status == file_status::failed) {
    // A short write or a failed one (a full disk, a size limit) may have
    // left part of a line: a regular file is cut back to its last whole
    // line, so that no reader takes half a key or a cut number for a value.
    stream.whole_size += lines_kept(stream.lines, written);
    if (stream.output.facts.regular) {
      resize_output_file(stream.output.file, stream.whole_size);
    }
    // Dropped at once: kept, they would leave no room for the next line.
    stream.failed = true;
    stream.used = 0;
    return status;
  }
  stream.whole_size += written;
  if (written > 0) stream.unsynced = true;
  // What a FIFO did not take stays for the close to try again.
  std::memmove(stream.lines, stream.lines + written, stream.used - written);
  stream.used -= written;
  return status;
}

namespace {

// Hands the buffer over to make room for size more bytes. Returns what
// the hand-over returned, or interrupted while the room is still not there.
file_status make_room(std::size_t size) {
  const config_stream& stream = *config_file;
  file_status status = hand_over_config_lines();
  if (size > sizeof stream.lines - stream.used) return file_status::interrupted;
  return status;
}

// Appends a line of two pieces and the line end to the stream's buffer,
// after an empty line when it starts a block. The buffer holds only whole
// lines, so when a line does not fit, all of it goes out first: the file
// then ends with a whole line whenever the program ends, however abruptly.
// Inline, so that a key of constant size is copied without a call. Returns
// what the hand-over returned, done when there was none.
inline file_status put_line(const char* first, std::size_t first_size,
                            const char* second, std::size_t second_size,
                            bool starts_block = false) {
  config_stream& stream = *config_file;
  std::size_t empty_size = starts_block ? line_end_size : 0;
  std::size_t size = empty_size + first_size + second_size + line_end_size;
  file_status status = file_status::done;
  if (size > sizeof stream.lines - stream.used) {
    status = make_room(size);
    if (status == file_status::interrupted) return status;
  }
  char* line = stream.lines + stream.used;
  std::memcpy(line, line_end, empty_size);
  line += empty_size;
  std::memcpy(line, first, first_size);
  std::memcpy(line + first_size, second, second_size);
  std::memcpy(line + first_size + second_size, line_end, line_end_size);
  stream.used += size;
  return status;
}

// Syncs what was written since the last sync, and after a Create that made
// the file its folder, once. Returns false when a sync failed.
bool sync_all(config_stream& stream) {
  bool synced = true;
  if (stream.unsynced) {
    stream.unsynced = false;
    synced = sync_output_file(stream.output.file);
  }
  if (stream.folder_unsynced) {
    stream.folder_unsynced = false;
    synced = sync_folder_of({stream.name, stream.origin}) && synced;
  }
  return synced;
}

}  // namespace

file_status open_config_file_named(const file_name& name, open_mode mode,
                                   open_failure* failure,
                                   config_changes changes) {
  std::size_t length = std::strlen(name.text);
  config_output& output = open_stream.output;
  output.facts = {};
  file_status status = file_status::failed;
  // The system's words for an empty name differ; no call needs to be made.
  if (length == 0) {
    output.facts.failure = open_failure::no_name;
  } else if (length < sizeof open_stream.name) {
    status = open_config_output(name, mode,
                                changes == config_changes::all_or_nothing
                                    ? create_kind::replacement
                                    : create_kind::in_place,
                                &output);
  } else {
    output.facts.failure = open_failure::too_long;
  }
  if (failure != nullptr) *failure = output.facts.failure;
  if (status != file_status::done) return status;
  open_stream.changes = changes;
  open_stream.added_from = output.facts.size;
  open_stream.end_unchecked = mode == open_mode::append &&
                              output.facts.regular && output.facts.size > 0;
  open_stream.failed = false;
  // Create has emptied or made the file already; Add changes nothing yet,
  // but the entry of a file that its open made must last a power cut too.
  // A replacement is synced, and its entry, when it takes the file's place.
  open_stream.unsynced = mode == open_mode::write && !output.replacing;
  open_stream.folder_unsynced = output.facts.created && !output.replacing;
  open_stream.whole_size = output.replacing ? 0 : output.facts.size;
  std::memcpy(open_stream.name, name.text, length + 1);
  open_stream.origin = name.origin;
  open_stream.used = 0;
  config_file = &open_stream;
  return status;
}

file_status put_setting_line(const config_key& key, const char* value) {
  return put_line(key, key_size, value, std::strlen(value));
}

file_status put_setting_line(const config_key& key, const char* value,
                             std::size_t size) {
  return put_line(key, key_size, value, size);
}

file_status put_block_start_line(const config_key& key, const char* value,
                                 std::size_t size) {
  return put_line(key, key_size, value, size, true);
}

file_status sync_config_file() {
  config_stream& stream = *config_file;
  if (stream.failed || stream.output.replacing || sync_all(stream)) {
    return file_status::done;
  }
  stream.failed = true;
  return file_status::failed;
}

bool config_file_failed() { return config_file->failed; }

const char* config_file_name() { return config_file->name; }

bool config_file_created() { return config_file->output.facts.created; }

bool config_file_replacing() { return config_file->output.replacing; }

bool config_file_backed_up() { return config_file->output.backed_up; }

namespace {

// Sets *left, when given, to what.
void leave(config_left* left, config_left what) {
  if (left != nullptr) *left = what;
}

// Cuts away what Add wrote to a regular file and puts back the Ctrl-Z
// bytes that it cut from the file's end. Returns true when the file holds
// what it held at the open, synced.
bool restore_added_file(config_stream& stream) {
  if (!resize_output_file(stream.output.file, stream.added_from)) return false;
  char bytes[512];
  std::memset(bytes, end_of_file_byte, sizeof bytes);
  for (std::uint64_t missing = stream.output.facts.size - stream.added_from;
       missing > 0;) {
    std::size_t piece = missing < sizeof bytes
                            ? static_cast<std::size_t>(missing)
                            : sizeof bytes;
    std::size_t written = 0;
    if (write_output_file(stream.output.file, bytes, piece, &written) !=
        file_status::done) {
      return false;
    }
    missing -= piece;
  }
  return sync_output_file(stream.output.file);
}

}  // namespace

file_status close_config_file(config_left* left) {
  config_stream& stream = *config_file;
  leave(left, config_left::as_written);
  file_status status = hand_over_config_lines();
  if (stream.output.replacing) {
    config_file = nullptr;
    const file_name name{stream.name, stream.origin};
    if (status != file_status::done || stream.failed) {
      discard_config_output(name, stream.output);
      leave(left, config_left::unchanged);
      return status == file_status::interrupted ? status : file_status::failed;
    }
    switch (replace_config_output(name, stream.output)) {
      case replace_result::replaced:
        return file_status::done;
      case replace_result::unchanged:
        leave(left, config_left::unchanged);
        break;
      case replace_result::backup_only:
        leave(left, config_left::backup_changed);
        break;
      case replace_result::not_durable:
        break;
    }
    return file_status::failed;
  }
  // An interrupt in this last write (a FIFO that stopped reading) leaves the
  // rest unwritten; the program ends all the same, by the interrupt.
  bool written =
      status == file_status::done && !stream.failed && sync_all(stream);
  if (!written && stream.changes == config_changes::all_or_nothing) {
    // Not written whole, an Add is put back as it was.
    undo_config_file(left);
    return status == file_status::interrupted ? status : file_status::failed;
  }
  bool closed = close_output_file(stream.output.file);
  config_file = nullptr;
  if (status == file_status::interrupted) return status;
  return written && closed ? file_status::done : file_status::failed;
}

file_status undo_config_file(config_left* left) {
  config_stream& stream = *config_file;
  if (stream.changes == config_changes::as_put) return close_config_file(left);
  leave(left, config_left::unchanged);
  if (stream.output.replacing || stream.output.facts.created) {
    abandon_config_file();
    return file_status::done;
  }
  // A file whose end is still to be looked at has had nothing written; one
  // that is not regular cannot be cut back.
  bool restored = stream.output.facts.regular
                      ? stream.end_unchecked || restore_added_file(stream)
                      : stream.whole_size == 0;
  bool closed = close_output_file(stream.output.file);
  config_file = nullptr;
  if (restored && closed) return file_status::done;
  leave(left, config_left::not_restored);
  return file_status::failed;
}

void abandon_config_file() {
  const config_stream& stream = *config_file;
  config_file = nullptr;
  // The file its open made, not whatever the name holds by now; with it a
  // replacement and the copy that waited to become the backup.
  discard_config_output({stream.name, stream.origin}, stream.output);
}
