// The fault interposer: a library that the end-to-end tests load into the
// real POSIX program with LD_PRELOAD, so that its own calls of open, read,
// pread, lseek, write, ftruncate, fsync, rename, close and flock fail as a
// test asks, as a full disk, a disk that loses its writes, a quota, a
// failing medium or a file system without locks would make them fail, or
// so that the program is killed at one of them. The program is the one
// that ships, unchanged; only these calls are seen.
//
// The test sets two variables in the program's environment:
//
// - fault_variable: the faults, separated by ';', each a list of fields
//   separated by ',': the call's name, the errno name it fails with (EIO,
//   ENOSPC, EFBIG, EDQUOT, EINTR, EACCES, EXDEV, EROFS, ENOLCK, EOPNOTSUPP,
//   EWOULDBLOCK) or an action in its place (SIGKILL: the program is killed
//   at the call, before it is made; UNLINK: the name of the call's file is
//   removed just before the call, which then goes through), then any of
//   "name=PATH" (only the file opened by exactly that path, or a rename from
//   or to it; without it, any file the program opened by a path, never the
//   standard descriptors), "fd=N" (for read, only descriptor N, which may
//   be standard input's 0), "after=N" (for write with an errno, the first N
//   bytes go through and the write that crosses them is short; for the
//   others and for the actions, the first N calls go through) and
//   "times=K" (it fails K times, then the call goes through again).
//   "write,ENOSPC,after=100,name=X.CFG" is a disk that fills 100 bytes into
//   X.CFG; "read,EIO,fd=0" a standard input that cannot be read;
//   "rename,SIGKILL,after=1" kills the program at its second rename.
// - log_variable: a file to which each call on a file the program opened
//   by a path is appended as a line: "open PATH", "read PATH SIZE", "pread
//   PATH SIZE", "lseek PATH", "write PATH SIZE", "ftruncate PATH SIZE",
//   "fsync PATH", "rename FROM TO", "close PATH", "flock PATH", followed by
//   " failed" when it failed, injected or not; SIZE is what a read asked
//   for; and "killed at PATH" before a kill.
#ifndef ZEPH_TESTING_FAULT_INTERPOSER_H_
#define ZEPH_TESTING_FAULT_INTERPOSER_H_

// The names of the two variables.
constexpr char fault_variable[] = "ZEPH_FAULTS";
constexpr char log_variable[] = "ZEPH_FAULTS_LOG";

#endif  // ZEPH_TESTING_FAULT_INTERPOSER_H_
