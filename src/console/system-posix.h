// What the other POSIX platform files share of system-posix.cc: blocking
// calls that an interrupt ends, however it arrives. Only platform files
// include it.
#ifndef ZEPH_CONSOLE_SYSTEM_POSIX_H_
#define ZEPH_CONSOLE_SYSTEM_POSIX_H_

#include <sys/types.h>

// Waits until the descriptor is ready for events (as poll() takes them).
// Returns false when an interrupt arrived first.
bool wait_for_descriptor(int fd, short events);

// Opens path as open() does, which may wait (for the reader of a FIFO, say).
// Returns the descriptor, or -1 with errno set; *interrupted tells whether an
// interrupt arrived first. An open that succeeded just as the interrupt came
// leaves its descriptor open until the program ends, which it then does.
int open_interruptibly(const char* path, int flags, mode_t mode,
                       bool* interrupted);

#endif  // ZEPH_CONSOLE_SYSTEM_POSIX_H_
