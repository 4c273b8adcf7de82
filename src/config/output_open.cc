#include "config/output_open.h"

#include <cstring>

namespace {

// What the backup's name and that of the copy being made add to the name.
constexpr char backup_suffix[] = ".bak";
constexpr char temporary_suffix[] = ".bak.tmp";

// The bytes of one piece of the copy.
char copy_buffer[1 << 16];

// Writes name's text followed by suffix into text. Returns false when they
// do not fit.
bool name_with(const file_name& name, const char* suffix,
               char (&text)[backup_name_capacity]) {
  std::size_t length = std::strlen(name.text);
  std::size_t suffix_length = std::strlen(suffix);
  if (length + suffix_length >= sizeof text) return false;
  std::memcpy(text, name.text, length);
  std::memcpy(text + length, suffix, suffix_length + 1);
  return true;
}

// Copies every byte of from, from its start, to the end of to. Returns true
// when all were copied.
bool copy_bytes(os_file from, os_file to) {
  std::uint64_t offset = 0;
  for (;;) {
    std::size_t got = 0;
    if (!read_output_file(from, offset, copy_buffer, sizeof copy_buffer,
                          &got)) {
      return false;
    }
    if (got == 0) return true;
    std::size_t written = 0;
    if (write_output_file(to, copy_buffer, got, &written) !=
        file_status::done) {
      return false;
    }
    offset += got;
  }
}

// Keeps what file, open as name, holds as name's backup. Returns true when
// the backup is whole on the disk; otherwise the older backup, if any, is
// as it was and no temporary file is left.
bool make_backup(const file_name& name, os_file file) {
  char backup_text[backup_name_capacity];
  char temporary_text[backup_name_capacity];
  if (!name_with(name, backup_suffix, backup_text) ||
      !name_with(name, temporary_suffix, temporary_text)) {
    return false;
  }
  // The suffixes are ASCII: the names' bytes came as the name's did.
  const file_name backup{backup_text, name.origin};
  const file_name temporary{temporary_text, name.origin};
  os_file copy = 0;
  if (!create_new_file(temporary, &copy)) {
    // One left by a session that ended while it copied: the lock held on
    // the file says that no session copies it now.
    if (!remove_output_file(temporary) || !create_new_file(temporary, &copy)) {
      return false;
    }
  }
  bool copied = copy_bytes(file, copy) && sync_output_file(copy);
  bool closed = close_output_file(copy);
  // Renamed only once whole on the disk, so that a crash at any moment
  // leaves the old backup or the new one; the folder synced, so that the
  // rename lasts before the file is emptied.
  if (copied && closed && replace_file(temporary, backup)) {
    return sync_folder_of(backup);
  }
  remove_output_file(temporary);
  return false;
}

}  // namespace

file_status open_config_output(const file_name& name, open_mode mode,
                               os_file* file, output_file_facts* facts) {
  os_file opened = 0;
  output_file_facts found{};
  file_status status = open_output_file(name, mode, &opened, &found);
  if (status != file_status::done) {
    facts->failure = found.failure;
    return status;
  }
  if (mode == open_mode::write && found.regular && found.size > 0) {
    bool backed_up = make_backup(name, opened);
    if (!backed_up || !resize_output_file(opened, 0)) {
      close_output_file(opened);
      facts->failure =
          backed_up ? open_failure::not_emptied : open_failure::backup;
      return file_status::failed;
    }
    found.size = 0;
  }
  *file = opened;
  *facts = found;
  return file_status::done;
}
