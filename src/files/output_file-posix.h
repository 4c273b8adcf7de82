// What delete_file-posix.cc shares of output_file-posix.cc: the lock of one
// writer, which a delete takes too. Only platform files include it.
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

#endif  // ZEPH_FILES_OUTPUT_FILE_POSIX_H_
