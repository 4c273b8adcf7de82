// Why a file could not be opened, and the words that every command tells
// it in: the dialogs after a file's name, and the readers of --check and
// --answers alike. The platform files sort the system's own error codes
// into it: files/output_file.h's classify_open_error for a file to write,
// and input_file-*.cc for one to read.
#ifndef ZEPH_FILES_OPEN_FAILURE_H_
#define ZEPH_FILES_OPEN_FAILURE_H_

// Why an open failed, as far as the system says: the program's one message
// stands for all of them, and a diagnostic names the one it met.
enum class open_failure {
  none,
  no_name,         // the name is empty
  missing_folder,  // a folder of its path does not exist
  read_only,       // the file is read-only
  access_denied,   // the file, or its folder, may not be written
  in_use,          // another program has it open
  locked,          // another session, or another program, holds its lock
  folder,          // a folder, not a file
  device,          // a device's name, not a file's
  dropped_ending,  // ends in a dot or a space, which Windows drops
  stream,          // a colon, which names a stream of another file
  invalid_name,    // a character that the system does not take in a name
  too_long,        // the name is too long
  read_only_disk,  // the disk or file system may not be written
  disk_full,       // no room on the disk for a new file
  backup,          // the backup of what it holds cannot be made
  not_emptied,     // what it holds cannot be cut away, after its backup
  replacement,     // the file that is to replace it cannot be made beside it
  missing_file,    // no file of the name, to be read
  not_readable,    // the file may not be read
  other,           // any other refusal of the system; stays the last
};

// Returns the words for failure, told after the file's name and ": ": the
// same for every command. none and other have the system's plain refusal.
const char* open_failure_words(open_failure failure);

#endif  // ZEPH_FILES_OPEN_FAILURE_H_
