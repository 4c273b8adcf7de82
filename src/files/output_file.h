// The file system as the configuration writer sees it: raw calls that open,
// read, write, cut, sync, rename and remove files, unbuffered. Names are
// code page 437 text, as typed, with their origin (files/file_name.h).
// output_file-posix.cc and output_file-win32.cc implement it;
// testing/file_system_fake.cc stands in for both in the tests and the fuzzer.
// What both platforms do with these calls (the backup, the truncation after it)
// is config/output_open.cc's.
#ifndef ZEPH_FILES_OUTPUT_FILE_H_
#define ZEPH_FILES_OUTPUT_FILE_H_

#include <cstddef>
#include <cstdint>

#include "files/file.h"
#include "files/file_name.h"
#include "files/open_failure.h"

// How a configuration file is opened: emptied, or written at its end.
enum class open_mode { write, append };

// What the open found.
struct output_file_facts {
  // True when the open made the file: it did not exist.
  bool created;
  // True for a regular file on a disk, which can be read, cut and synced;
  // false for a FIFO, a terminal, a device.
  bool regular;
  // The bytes a regular file held when it was opened.
  std::uint64_t size;
  // Why the open failed; none when it did not.
  open_failure failure;
};

// Opens the file of that name, as the operating system names it, for
// writing (and, where it can be, reading), creating it when missing but
// never emptying it, and takes an exclusive lock on it: while it is held no
// other session can open the file to write. The handle is never one of the
// standard input, output or error. Sets *file and *facts and returns done;
// returns failed, with facts->failure saying why, when the file cannot be
// opened or another session holds its lock; interrupted when an interrupt
// arrived first (the open may wait, as for the reader of a FIFO). In append
// mode every write goes to the end.
file_status open_output_file(const file_name& name, open_mode mode,
                             os_file* file, output_file_facts* facts);

// Returns why an open of path, in the system's form, failed with the
// operating system's error code (errno on POSIX, GetLastError() on Windows):
// what the file at path is tells a read-only file and a folder apart from
// a refusal of rights.
open_failure classify_open_error(const system_char* path,
                                 unsigned long error_code);

// Creates the file of that name, which must not exist, for writing only.
// Sets *file and returns true; false when it exists or cannot be made.
bool create_new_file(const file_name& name, os_file* file);

// Creates the file of that name, which must not exist, to take the place of
// the file that like has open: written at its end as open_output_file's
// are, with like's permissions (on POSIX its mode, and its owner and group
// where this user may give them; on Windows its attributes). Sets *file and
// returns true; false when it exists or cannot be made.
bool create_replacement_file(const file_name& name, os_file like,
                             os_file* file);

// Sets *target to the name of the file that name leads to, which a rename
// must be made over to replace it: on POSIX, for a symbolic link, the path
// of the file at the end of its links, its bytes in buffer, of capacity
// bytes; otherwise name itself. Returns false when the path does not fit or
// cannot be told.
bool resolve_file_name(const file_name& name, char* buffer,
                       std::size_t capacity, file_name* target);

// Returns true when the name is that of a regular file (through a symbolic
// link, the file it leads to).
bool regular_file_exists(const file_name& name);

// Reads at most size bytes of file at offset into data and sets *got to the
// bytes read (0 at the end). Returns false when the read failed.
bool read_output_file(os_file file, std::uint64_t offset, char* data,
                      std::size_t size, std::size_t* got);

// Writes size bytes to file, waiting while it cannot take them, and sets
// *written to the bytes it took. Returns done; failed when a write failed;
// interrupted when an interrupt arrived while it waited. Once an interrupt
// has arrived it still writes what the file takes without a wait.
file_status write_output_file(os_file file, const char* data, std::size_t size,
                              std::size_t* written);

// Cuts a regular file to size bytes. Returns true when it was cut.
bool resize_output_file(os_file file, std::uint64_t size);

// Asks the operating system to put what was written on the disk itself, so
// that a power cut loses none of it. Returns false when the system could not
// say it is there; a file that cannot be synced (a FIFO, a terminal) is not
// a failure.
bool sync_output_file(os_file file);

// Closes file. Returns true when the close succeeded.
bool close_output_file(os_file file);

// Gives the file named from the name to, replacing any file of that name
// unless another session or program holds its lock (on Windows, has it
// open), and waits until the change is on the disk. Returns true when it is
// done.
bool replace_file(const file_name& from, const file_name& to);

// Readies the file of the name to, which *held has open and locked, to be
// replaced by replace_held_file. On POSIX nothing needs doing: the rename is
// made under the lock. On Windows, which renames over no file that is open,
// *held is closed and the file opened again shared with nobody, so that a
// program that has it open is found now, before anything has changed, and
// none can open it until the rename. Returns true with *held open; false,
// with it closed, when another program has the file open.
bool ready_to_replace(const file_name& to, os_file* held);

// Gives the file named from the name to, whose file held has open (as
// ready_to_replace left it), and closes held, whatever becomes of the
// rename; waits until the change is on the disk. On POSIX the rename is
// made under the lock; on Windows held is closed first, and a program that
// opens to in that instant makes the rename fail, with nothing changed.
// Returns true when it is done.
bool replace_held_file(const file_name& from, os_file held,
                       const file_name& to);

// Makes the entries of the folder that holds the file of that name (its
// creation, a rename into it) last a power cut. Returns true when they do,
// or when the system has no such step.
bool sync_folder_of(const file_name& name);

// Removes the file of that name. Returns true when it is gone.
bool remove_output_file(const file_name& name);

// Closes file and removes the file of that name when the name still holds
// that very file (on POSIX, looked at while file is open and locked; on
// Windows, while the name is opened again, shared with nobody): a file
// that another session made under the name since is kept. Returns true
// when the file was removed.
bool close_and_remove_output_file(os_file file, const file_name& name);

#endif  // ZEPH_FILES_OUTPUT_FILE_H_
