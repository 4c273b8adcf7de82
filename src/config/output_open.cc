#include "config/output_open.h"

#include <cstring>

#include "config/format.h"

namespace {

// What the backup's name, that of the copy being made and that of a
// replacement add to a name.
constexpr char backup_suffix[] = ".bak";
constexpr char temporary_suffix[] = ".bak.tmp";
constexpr char replacement_suffix[] = ".new.tmp";

// The bytes of one piece of the copy, and of the look at a file's lines.
char copy_buffer[1 << 16];

// Writes name's text followed by suffix into text. Returns false when they
// do not fit.
template <std::size_t capacity>
bool name_with(const file_name& name, const char* suffix,
               char (&text)[capacity]) {
  std::size_t length = std::strlen(name.text);
  std::size_t suffix_length = std::strlen(suffix);
  if (length + suffix_length >= sizeof text) return false;
  std::memcpy(text, name.text, length);
  std::memcpy(text + length, suffix, suffix_length + 1);
  return true;
}

// The names made from a file's: its backup, the backup's copy and the
// replacement. The suffixes are ASCII: the names' bytes came as the
// name's did.
struct related_names {
  char backup_text[backup_name_capacity];
  char temporary_text[backup_name_capacity];
  char replacement_text[target_name_capacity];
  file_name backup{backup_text, name_origin::bytes};
  file_name temporary{temporary_text, name_origin::bytes};
  file_name replacement{replacement_text, name_origin::bytes};
};

// Fills names for the file of that name, whose replacement goes beside
// target. Returns false when one does not fit.
bool name_related(const file_name& name, const file_name& target,
                  related_names& names) {
  names.backup.origin = name.origin;
  names.temporary.origin = name.origin;
  names.replacement.origin = target.origin;
  return name_with(name, backup_suffix, names.backup_text) &&
         name_with(name, temporary_suffix, names.temporary_text) &&
         name_with(target, replacement_suffix, names.replacement_text);
}

// Returns the names for output, opened by name.
bool name_related(const file_name& name, const config_output& output,
                  related_names& names) {
  return name_related(name, {output.target, output.target_origin}, names);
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

// Copies what file holds to the backup's temporary name, synced and closed.
// Returns true when the copy is whole on the disk; otherwise none is left.
bool copy_for_backup(const related_names& names, os_file file) {
  os_file copy = 0;
  // With the file's permissions: a file closed to others has a backup that
  // is closed so too.
  if (!create_replacement_file(names.temporary, file, &copy)) {
    // One left by a session that ended while it copied: the lock held on
    // the file says that no session copies it now.
    if (!remove_output_file(names.temporary) ||
        !create_replacement_file(names.temporary, file, &copy)) {
      return false;
    }
  }
  bool copied = copy_bytes(file, copy) && sync_output_file(copy);
  if (close_output_file(copy) && copied) return true;
  remove_output_file(names.temporary);
  return false;
}

// What became of the backup's copy.
enum class backup_step { placed, not_placed, not_synced };

// Renames the backup's copy over the backup, the folder synced. Returns
// placed when the rename lasts; not_placed, the copy removed, when it was
// not made; not_synced when it was, but the folder could not be synced.
backup_step put_backup_in_place(const related_names& names) {
  // Renamed only once whole on the disk, so that a crash at any moment
  // leaves the old backup or the new one; the folder synced, so that the
  // rename lasts before the file changes.
  if (replace_file(names.temporary, names.backup)) {
    return sync_folder_of(names.backup) ? backup_step::placed
                                        : backup_step::not_synced;
  }
  remove_output_file(names.temporary);
  return backup_step::not_placed;
}

// Returns true when the size bytes at line, the start of a line (key_size
// bytes, or fewer of a line that a kill cut), begin the key of a system
// section's line that can stand after the key of index *last and before
// ATTLIMIT, the last that Create asks for before the file is whole; sets
// *last to its index.
bool key_of_unfinished_section(const char* line, std::size_t size,
                               std::size_t* last) {
  for (std::size_t key = *last;
       key < static_cast<std::size_t>(key_id::attlimit); ++key) {
    if (std::memcmp(line, config_format[key].start, size) == 0) {
      *last = key;
      return true;
    }
  }
  return false;
}

// Returns true when file, of size bytes, is what an interrupted Create
// leaves: its first line SYSTEM's, and every whole line one of the system
// section's in its order, up to but without ATTLIMIT, the last perhaps
// cut. Only the keys are looked at, as far as the first line that is not
// such; a file that is whole stops the look at its ATTLIMIT line.
bool holds_unfinished_create(os_file file, std::uint64_t size) {
  char key[key_size];
  std::size_t key_used = 0;
  std::size_t last = 0;
  bool whole_line = false;
  // Whether the line's key has been looked at, and the byte before its end.
  bool key_seen = false;
  char before = '\0';
  std::uint64_t offset = 0;
  while (offset < size) {
    std::size_t got = 0;
    if (!read_output_file(file, offset, copy_buffer, sizeof copy_buffer,
                          &got) ||
        got == 0) {
      return false;
    }
    offset += got;
    for (std::size_t at = 0; at < got; ++at) {
      char byte = copy_buffer[at];
      if (!key_seen) {
        key[key_used++] = byte;
        if (byte == '\n') return false;
        if (key_used < key_size) continue;
        if (!key_of_unfinished_section(key, key_size, &last) ||
            (!whole_line && last != 0)) {
          return false;
        }
        key_seen = true;
        continue;
      }
      if (byte == '\n') {
        if (before != '\r') return false;
        whole_line = true;
        key_seen = false;
        key_used = 0;
      }
      before = byte;
    }
  }
  // A line cut inside its key is the start of one.
  return whole_line && (key_seen || key_used == 0 ||
                        key_of_unfinished_section(key, key_used, &last));
}

// Closes file, removing the file of that name when its open made it.
void close_as_it_was(os_file file, const output_file_facts& facts,
                     const file_name& name) {
  if (facts.created) {
    close_and_remove_output_file(file, name);
  } else {
    close_output_file(file);
  }
}

// Sets *output's facts' failure and returns failed.
file_status refused(config_output* output, open_failure why) {
  output->facts.failure = why;
  return file_status::failed;
}

}  // namespace

file_status open_config_output(const file_name& name, open_mode mode,
                               create_kind kind, config_output* output) {
  os_file opened = 0;
  output_file_facts found{};
  file_status status = open_output_file(name, mode, &opened, &found);
  if (status != file_status::done) {
    output->facts.failure = found.failure;
    return status;
  }
  file_name target = name;
  related_names names;
  if (!resolve_file_name(name, output->target, sizeof output->target,
                         &target) ||
      !name_related(name, target, names)) {
    close_as_it_was(opened, found, name);
    return refused(output, open_failure::too_long);
  }
  if (target.text != output->target) {
    std::memcpy(output->target, target.text, std::strlen(target.text) + 1);
  }
  output->target_origin = target.origin;
  // What a session killed before its end left: the lock says that no
  // session writes them now.
  if (found.regular) {
    remove_output_file(names.replacement);
    remove_output_file(names.temporary);
  }
  output->file = opened;
  output->held = opened;
  output->replacing = false;
  output->backup_waiting = false;
  output->backed_up = false;
  if (mode == open_mode::write && found.regular) {
    // The one backup is never given up for what an interrupted Create left.
    bool keep_backup = found.size > 0 && regular_file_exists(names.backup) &&
                       holds_unfinished_create(opened, found.size);
    bool backup = found.size > 0 && !keep_backup;
    if (backup && !copy_for_backup(names, opened)) {
      close_as_it_was(opened, found, name);
      return refused(output, open_failure::backup);
    }
    output->backed_up = backup || keep_backup;
    if (kind == create_kind::replacement) {
      if (!create_replacement_file(names.replacement, opened, &output->file)) {
        if (backup) remove_output_file(names.temporary);
        close_as_it_was(opened, found, name);
        return refused(output, open_failure::replacement);
      }
      output->replacing = true;
      output->backup_waiting = backup;
    } else {
      if (backup && put_backup_in_place(names) != backup_step::placed) {
        close_as_it_was(opened, found, name);
        return refused(output, open_failure::backup);
      }
      if (!resize_output_file(opened, 0)) {
        close_output_file(opened);
        return refused(output, open_failure::not_emptied);
      }
      found.size = 0;
    }
  }
  output->facts = found;
  return file_status::done;
}

replace_result replace_config_output(const file_name& name,
                                     config_output& output) {
  related_names names;
  name_related(name, output, names);
  bool synced = sync_output_file(output.file);
  if (!close_output_file(output.file) || !synced) {
    remove_output_file(names.replacement);
    output.file = output.held;
    discard_config_output(name, output);
    return replace_result::unchanged;
  }
  const file_name target{output.target, output.target_origin};
  if (!ready_to_replace(target, &output.held)) {
    remove_output_file(names.replacement);
    if (output.backup_waiting) remove_output_file(names.temporary);
    return output.facts.created ? replace_result::not_durable
                                : replace_result::unchanged;
  }
  output.file = output.held;
  backup_step backup =
      output.backup_waiting ? put_backup_in_place(names) : backup_step::placed;
  if (backup == backup_step::not_placed) {
    output.backup_waiting = false;
    remove_output_file(names.replacement);
    discard_config_output(name, output);
    return replace_result::unchanged;
  }
  if (!replace_held_file(names.replacement, output.held, target)) {
    remove_output_file(names.replacement);
    if (output.facts.created) return replace_result::not_durable;
    return output.backup_waiting ? replace_result::backup_only
                                 : replace_result::unchanged;
  }
  // The same folder's sync, in the end, makes the backup's rename last too.
  if (!sync_folder_of(target) || backup == backup_step::not_synced) {
    return replace_result::not_durable;
  }
  return replace_result::replaced;
}

void discard_config_output(const file_name& name, const config_output& output) {
  related_names names;
  name_related(name, output, names);
  if (output.file != output.held) {
    close_and_remove_output_file(output.file, names.replacement);
  }
  if (output.backup_waiting) remove_output_file(names.temporary);
  close_as_it_was(output.held, output.facts, name);
}
