// What delete_file-posix.cc shares of output_file-posix.cc: the lock of one
// writer, which a delete takes too, and the open of the file that a name
// holds for it. Only platform files include it.
#ifndef ZEPH_FILES_OUTPUT_FILE_POSIX_H_
#define ZEPH_FILES_OUTPUT_FILE_POSIX_H_

// Opens the file at path only to take its lock: to read, or to write where
// it may not be read, neither waiting nor following a link, and changing
// nothing. Returns the descriptor, or -1 with errno set.
int open_to_lock(const char* path);

// Takes the exclusive lock of one writer on fd, without waiting. Returns
// false only when another session holds it: a file system without locks
// (some network ones) is written unlocked, as before locks were taken at
// all.
bool lock_descriptor(int fd);

// What an open of a named file for its lock came to.
enum class lock_step {
  locked,       // the file is open and locked, or has no lock to take
  refused,      // it cannot be opened, or another session holds it
  interrupted,  // an interrupt arrived while the open waited
  changed,      // the name held another file by the time of the lock
};

// Opens the file at path and takes its lock, through open_and_lock (given
// context): that sets *fd, -1 when it locked nothing, and returns locked,
// or what ended it, or changed. A name removed or replaced between the open
// and the lock (a Delete takes the lock, then removes the name; a Create
// renames its new file over it) leaves a lock on a file that no name
// reaches: then it opens again what the name holds now. Returns locked,
// with *fd open on the regular file that path names (or as open_and_lock
// left it for any other); changed, with nothing open, when the name kept
// changing hands; otherwise what open_and_lock returned.
lock_step lock_named_file(const char* path,
                          lock_step (*open_and_lock)(const char* path, int* fd,
                                                     void* context),
                          void* context, int* fd);

#endif  // ZEPH_FILES_OUTPUT_FILE_POSIX_H_
