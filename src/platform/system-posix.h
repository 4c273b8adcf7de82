// What the other POSIX platform files share of system-posix.cc: blocking
// calls that an interrupt ends, however it arrives. Only platform files
// include it.
#ifndef ZEPH_PLATFORM_SYSTEM_POSIX_H_
#define ZEPH_PLATFORM_SYSTEM_POSIX_H_

#include <sys/types.h>

#include <cstddef>

// Returns true when TERM names a terminal that takes control sequences: set,
// not empty and not "dumb".
bool term_takes_sequences();

// How write_fully's writes meet an interrupt.
enum class write_kind {
  // A descriptor that may block, as another program handed it over
  // (standard output): each write runs in a blocking zone, so that an
  // interrupt ends it, and none is begun after one.
  interruptible,
  // A descriptor that the program made non-blocking itself: its writes never
  // wait, and go on after an interrupt, so that a file still takes the lines
  // handed to it; only the wait for room ends at one.
  never_blocks,
};

// How write_fully ended.
enum class write_result { done, failed, interrupted };

// Writes the size bytes at data to fd, waiting in poll() while a
// non-blocking fd has no room, and sets *written to the bytes that fd took.
// Returns done; failed when a write failed (errno set) or took nothing;
// interrupted when an interrupt ended a write or a wait.
write_result write_fully(int fd, const char* data, std::size_t size,
                         write_kind kind, std::size_t* written);

// Reads at most capacity bytes of fd into buffer, waiting for them as read()
// does (a FIFO or a pipe whose writer is slow), and again after EINTR; a
// non-blocking fd waits in poll(). Returns the bytes read, 0 at the end, or
// -1 with errno set; *interrupted tells whether an interrupt arrived first,
// and then nothing is to be taken of what the call gave.
ssize_t read_interruptibly(int fd, char* buffer, std::size_t capacity,
                           bool* interrupted);

// Opens path as open() does, which may wait (for the reader of a FIFO, say).
// Returns the descriptor, or -1 with errno set; *interrupted tells whether an
// interrupt arrived first. An open that succeeded just as the interrupt came
// leaves its descriptor open until the program ends, which it then does.
int open_interruptibly(const char* path, int flags, mode_t mode,
                       bool* interrupted);

#endif  // ZEPH_PLATFORM_SYSTEM_POSIX_H_
