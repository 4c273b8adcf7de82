// Opening a configuration file so that nothing it held is lost: the lock of
// one writer first, then, when the file is to be written anew, a copy of its
// old bytes kept as NAME.bak, and only then the file emptied; or, for a
// Create that must be all or nothing, a new file written beside it that
// takes its place only at the end. Portable, over the raw calls of
// files/output_file.h.
#ifndef ZEPH_CONFIG_OUTPUT_OPEN_H_
#define ZEPH_CONFIG_OUTPUT_OPEN_H_

#include <cstddef>

#include "files/output_file.h"

// The bytes that a name may have, its NUL among them, for the backup's name
// and its temporary one to be made from it.
constexpr std::size_t backup_name_capacity = 256;

// The bytes of the name of the file that a replacement takes the place of,
// and of the replacement's, their NUL among them: through a symbolic link,
// a path from the root.
constexpr std::size_t target_name_capacity = 1024;

// How a Create writes its file.
enum class create_kind {
  // Emptied at the open, every line reaching it as it is put.
  in_place,
  // Left as it is until the end: the lines go to a replacement beside it
  // (the name of the file it leads to with ".new.tmp"), which
  // replace_config_output puts in its place.
  replacement,
};

// A configuration file as open_config_output opened it.
struct config_output {
  // Where the lines go: the named file, or its replacement.
  os_file file;
  // The named file, open and locked; file itself unless replacing.
  os_file held;
  // What the open of the named file found, its size what it holds now.
  output_file_facts facts;
  // True when the lines go to a replacement.
  bool replacing;
  // True when the copy of what the file held waits, synced, to become its
  // backup when the replacement takes its place.
  bool backup_waiting;
  // True when the backup holds the file before this Create: a copy made
  // at this open, or the one kept since the file was what an interrupted
  // Create leaves.
  bool backed_up;
  // The name of the file that the replacement takes the place of: the name
  // itself, or the file its symbolic link leads to.
  char target[target_name_capacity];
  name_origin target_origin;
};

// Opens the file of that name in mode, locked for this session alone, and
// removes what a session that was killed left of its own beside it (the
// replacement and the backup's copy). In write mode a regular file that
// holds bytes is first copied to the name with ".bak" appended, of the same
// origin (written to a temporary file beside it, synced, renamed over any
// older backup, the folder synced), and then emptied; unless it is what an
// interrupted Create leaves (it ends inside its system section) and a
// backup is there, which is kept. With kind replacement, a regular file is
// neither emptied nor its backup put in place: the copy waits, and the
// replacement is made. Sets *output and returns done. Returns failed, with
// nothing open, the file as it was and output->facts.failure saying why,
// when the file cannot be opened, another session holds it or the backup or
// the replacement cannot be made; interrupted when an interrupt arrived
// first.
file_status open_config_output(const file_name& name, open_mode mode,
                               create_kind kind, config_output* output);

// What became of a replacement.
enum class replace_result {
  // It took the file's place, and the backup its own, both on the disk.
  replaced,
  // Nothing was replaced: the file and its backup are as they were.
  unchanged,
  // The backup's copy replaced the backup, but the file was not replaced.
  backup_only,
  // It took the file's place, but the folder could not be synced, or the
  // file that the open made stays empty.
  not_durable,
};

// Puts the replacement that output's lines went to, all handed over
// already, in the named file's place: the replacement synced and closed,
// the waiting copy renamed over the backup, the replacement renamed over
// the file, each step synced with its folder, so that the name never lacks
// a whole file. Closes everything; on any failure removes what it made.
// Returns what became of it.
replace_result replace_config_output(const file_name& name,
                                     config_output& output);

// Closes output's files with the named file as it was: the replacement and
// the waiting copy removed, and the named file removed when its open made
// it (as long as the name still holds that very file).
void discard_config_output(const file_name& name, const config_output& output);

#endif  // ZEPH_CONFIG_OUTPUT_OPEN_H_
