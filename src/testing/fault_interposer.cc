// The calls of fault_interposer.h, each in front of the C library's own,
// which it reaches with dlsym(RTLD_NEXT). It runs inside the program under
// test, before its main() and beside a sanitizer's run-time: nothing here
// allocates, and the log is written with the C library's own write.
//
// It defines open and open64 each, as the C library does; the build's
// 64-bit offsets would have the headers make them one name.
#undef _FILE_OFFSET_BITS

#include "testing/fault_interposer.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstddef>

namespace {

enum class call {
  open,
  read,
  pread,
  lseek,
  write,
  ftruncate,
  fsync,
  rename,
  close,
  flock,
  none
};

constexpr struct {
  const char* name;
  call which;
} call_names[] = {
    {"open", call::open},   {"read", call::read},
    {"pread", call::pread}, {"lseek", call::lseek},
    {"write", call::write}, {"ftruncate", call::ftruncate},
    {"fsync", call::fsync}, {"rename", call::rename},
    {"close", call::close}, {"flock", call::flock},
};

constexpr struct {
  const char* name;
  int value;
} error_names[] = {
    {"EIO", EIO},
    {"ENOSPC", ENOSPC},
    {"EFBIG", EFBIG},
    {"EDQUOT", EDQUOT},
    {"EINTR", EINTR},
    {"EACCES", EACCES},
    {"EXDEV", EXDEV},
    {"EROFS", EROFS},
    {"ENOLCK", ENOLCK},
    {"EOPNOTSUPP", EOPNOTSUPP},
    {"EWOULDBLOCK", EWOULDBLOCK},
};

// What a fault does in place of an errno: the program killed at the call,
// before it is made; or, for a call on a descriptor, the file's name
// removed just before the call, which then goes through.
constexpr int kill_action = -1;
constexpr int unlink_action = -2;
constexpr struct {
  const char* name;
  int value;
} action_names[] = {{"SIGKILL", kill_action}, {"UNLINK", unlink_action}};

constexpr std::size_t path_capacity = 256;

struct fault {
  call which;
  // The errno, or one of the actions.
  int error;
  // The path it is limited to, or "" for any file opened by a path.
  char name[path_capacity];
  // The descriptor it is limited to, or -1 for the path's.
  int descriptor;
  // Bytes (for write) or calls that go through first.
  unsigned long long after;
  // Failures left; unlimited when negative.
  long long times;
};

constexpr std::size_t fault_capacity = 16;
fault faults[fault_capacity];
std::size_t fault_count = 0;

// The path each descriptor was opened by, "" for none: the standard ones
// and those above the table are never faulted or logged.
constexpr int descriptor_capacity = 256;
char opened_by[descriptor_capacity][path_capacity];

// The log's descriptor, or -1.
int log_fd = -1;
bool started = false;

template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

using open_function = int (*)(const char*, int, ...);
using openat_function = int (*)(int, const char*, int, ...);
using read_function = ssize_t (*)(int, void*, size_t);
using pread_function = ssize_t (*)(int, void*, size_t, off_t);
using pread64_function = ssize_t (*)(int, void*, size_t, off64_t);
using lseek_function = off_t (*)(int, off_t, int);
using lseek64_function = off64_t (*)(int, off64_t, int);
using write_function = ssize_t (*)(int, const void*, size_t);
using ftruncate_function = int (*)(int, off64_t);
using fsync_function = int (*)(int);
using rename_function = int (*)(const char*, const char*);
using close_function = int (*)(int);
using flock_function = int (*)(int, int);
using unlink_function = int (*)(const char*);

// Copies text into to, cut to fit.
void copy_text(char (&to)[path_capacity], const char* text, std::size_t size) {
  if (size >= path_capacity) size = path_capacity - 1;
  memcpy(to, text, size);
  to[size] = '\0';
}

// Reads one fault from the field list at text, which ends at end.
void parse_fault(const char* text, const char* end) {
  if (fault_count == fault_capacity) return;
  fault& made = faults[fault_count];
  made = fault{call::none, 0, "", -1, 0, -1};
  int field_number = 0;
  while (text < end) {
    const char* comma = static_cast<const char*>(
        memchr(text, ',', static_cast<std::size_t>(end - text)));
    const char* field_end = comma != nullptr ? comma : end;
    std::size_t size = static_cast<std::size_t>(field_end - text);
    char field[path_capacity];
    copy_text(field, text, size);
    if (field_number == 0) {
      for (const auto& known : call_names) {
        if (strcmp(field, known.name) == 0) made.which = known.which;
      }
    } else if (field_number == 1) {
      for (const auto& known : error_names) {
        if (strcmp(field, known.name) == 0) made.error = known.value;
      }
      for (const auto& known : action_names) {
        if (strcmp(field, known.name) == 0) made.error = known.value;
      }
    } else if (strncmp(field, "name=", 5) == 0) {
      copy_text(made.name, field + 5, strlen(field + 5));
    } else if (strncmp(field, "fd=", 3) == 0) {
      made.descriptor = static_cast<int>(strtol(field + 3, nullptr, 10));
    } else if (strncmp(field, "after=", 6) == 0) {
      made.after = strtoull(field + 6, nullptr, 10);
    } else if (strncmp(field, "times=", 6) == 0) {
      made.times = strtoll(field + 6, nullptr, 10);
    }
    ++field_number;
    text = comma != nullptr ? comma + 1 : end;
  }
  // A fault the test misspelt must fail the test, not pass it unseen.
  if (made.which == call::none || made.error == 0) {
    static const char complaint[] =
        "fault_interposer: a fault not understood\n";
    next<write_function>("write")(STDERR_FILENO, complaint,
                                  sizeof complaint - 1);
    _exit(125);
  }
  ++fault_count;
}

void start() {
  if (started) return;
  started = true;
  if (const char* list = getenv(fault_variable)) {
    const char* end = list + strlen(list);
    while (list < end) {
      const char* semicolon = static_cast<const char*>(
          memchr(list, ';', static_cast<std::size_t>(end - list)));
      const char* fault_end = semicolon != nullptr ? semicolon : end;
      if (fault_end > list) parse_fault(list, fault_end);
      list = semicolon != nullptr ? semicolon + 1 : end;
    }
  }
  if (const char* log = getenv(log_variable)) {
    int fd = next<open_function>("open")(
        log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
      // Far above the descriptors the program opens, and never one of the
      // standard ones that it may have found closed.
      log_fd = fcntl(fd, F_DUPFD_CLOEXEC, 200);
      next<close_function>("close")(fd);
    }
  }
}

const char* path_of(int fd) {
  if (fd < 0 || fd >= descriptor_capacity) return "";
  return opened_by[fd];
}

// Appends a line of the pieces to the log.
void log_line(const char* what, const char* first, const char* second,
              long long number, bool failed) {
  if (log_fd < 0) return;
  char line[3 * path_capacity];
  int size = 0;
  if (number >= 0) {
    size = snprintf(line, sizeof line, "%s %s %lld%s\n", what, first, number,
                    failed ? " failed" : "");
  } else if (second != nullptr) {
    size = snprintf(line, sizeof line, "%s %s %s%s\n", what, first, second,
                    failed ? " failed" : "");
  } else {
    size = snprintf(line, sizeof line, "%s %s%s\n", what, first,
                    failed ? " failed" : "");
  }
  if (size > 0 && static_cast<std::size_t>(size) < sizeof line) {
    next<write_function>("write")(log_fd, line, static_cast<std::size_t>(size));
  }
}

// Returns the fault on which of a file opened by path (or, for a rename, by
// either path), or of descriptor fd, or nullptr.
fault* fault_for(call which, const char* path, const char* other = nullptr,
                 int fd = -1) {
  start();
  for (std::size_t i = 0; i < fault_count; ++i) {
    fault& candidate = faults[i];
    if (candidate.which != which || candidate.times == 0) continue;
    if (candidate.descriptor >= 0) {
      if (candidate.descriptor == fd) return &candidate;
      continue;
    }
    if (path[0] == '\0') continue;
    if (candidate.name[0] == '\0' || strcmp(candidate.name, path) == 0 ||
        (other != nullptr && strcmp(candidate.name, other) == 0)) {
      return &candidate;
    }
  }
  return nullptr;
}

// Returns true when the fault, counted as one more call, fails it now with
// its errno; an action it takes itself, at path, and the call goes on.
bool fails_now(fault* found, const char* path) {
  if (found == nullptr) return false;
  if (found->after > 0) {
    --found->after;
    return false;
  }
  if (found->times > 0) --found->times;
  if (found->error == kill_action) {
    log_line("killed at", path, nullptr, -1, false);
    kill(getpid(), SIGKILL);
  }
  if (found->error == unlink_action) {
    next<unlink_function>("unlink")(path);
    return false;
  }
  return true;
}

// Notes the path a new descriptor was opened by.
int note_open(int fd, const char* path) {
  int error = errno;
  if (fd >= 0 && fd < descriptor_capacity && fd > STDERR_FILENO) {
    copy_text(opened_by[fd], path, strlen(path));
  }
  log_line("open", path, nullptr, -1, fd < 0);
  errno = error;
  return fd;
}

int open_with(open_function real, const char* path, int flags, mode_t mode) {
  fault* found = fault_for(call::open, path);
  if (fails_now(found, path)) {
    errno = found->error;
    log_line("open", path, nullptr, -1, true);
    return -1;
  }
  return note_open(real(path, flags, mode), path);
}

// Cuts fd to size with the C library's call named real_name, or fails as
// the fault for it says. Returns what ftruncate returns.
int ftruncate_with(const char* real_name, int fd, off64_t size) {
  const char* path = path_of(fd);
  fault* found = fault_for(call::ftruncate, path);
  int result = -1;
  if (fails_now(found, path)) {
    errno = found->error;
  } else {
    result = next<ftruncate_function>(real_name)(fd, size);
  }
  int error = errno;
  if (path[0] != '\0') {
    log_line("ftruncate", path, nullptr, static_cast<long long>(size),
             result != 0);
  }
  errno = error;
  return result;
}

// Runs real, the C library's own call named name on fd, unless the fault
// for which fails it now; logs it when fd was opened by a path, with size
// when it is not negative. Returns what real returned, or -1.
template <typename Result, typename Call>
Result call_on_descriptor(call which, const char* name, int fd, long long size,
                          const Call& real) {
  const char* path = path_of(fd);
  fault* found = fault_for(which, path, nullptr, fd);
  Result result = -1;
  if (fails_now(found, path)) {
    errno = found->error;
  } else {
    result = real();
  }
  int error = errno;
  if (path[0] != '\0') log_line(name, path, nullptr, size, result < 0);
  errno = error;
  return result;
}

}  // namespace

// The C library's headers give the parameters reserved names, which these
// definitions do not repeat.
extern "C" {

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0
                    ? static_cast<mode_t>(va_arg(arguments, int))
                    : 0;
  va_end(arguments);
  return open_with(next<open_function>("open"), path, flags, mode);
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0
                    ? static_cast<mode_t>(va_arg(arguments, int))
                    : 0;
  va_end(arguments);
  return open_with(next<open_function>("open64"), path, flags, mode);
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
ssize_t read(int fd, void* data, size_t size) {
  return call_on_descriptor<ssize_t>(
      call::read, "read", fd, static_cast<long long>(size),
      [&] { return next<read_function>("read")(fd, data, size); });
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
ssize_t pread(int fd, void* data, size_t size, off_t offset) {
  return call_on_descriptor<ssize_t>(
      call::pread, "pread", fd, static_cast<long long>(size),
      [&] { return next<pread_function>("pread")(fd, data, size, offset); });
}

// The name that a program built with 64-bit offsets calls.
// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
ssize_t pread64(int fd, void* data, size_t size, off64_t offset) {
  return call_on_descriptor<ssize_t>(
      call::pread, "pread", fd, static_cast<long long>(size), [&] {
        return next<pread64_function>("pread64")(fd, data, size, offset);
      });
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
off_t lseek(int fd, off_t offset, int whence) {
  return call_on_descriptor<off_t>(call::lseek, "lseek", fd, -1, [&] {
    return next<lseek_function>("lseek")(fd, offset, whence);
  });
}

// The name that a program built with 64-bit offsets calls.
// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
off64_t lseek64(int fd, off64_t offset, int whence) {
  return call_on_descriptor<off64_t>(call::lseek, "lseek", fd, -1, [&] {
    return next<lseek64_function>("lseek64")(fd, offset, whence);
  });
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
ssize_t write(int fd, const void* data, size_t size) {
  write_function real = next<write_function>("write");
  const char* path = path_of(fd);
  fault* found = fault_for(call::write, path);
  if (found != nullptr && found->error < 0) {
    // An action counts calls, not bytes, and the call goes on after it.
    fails_now(found, path);
    found = nullptr;
  }
  if (found == nullptr) {
    ssize_t written = real(fd, data, size);
    if (path[0] != '\0') {
      int error = errno;
      log_line("write", path, nullptr, static_cast<long long>(size),
               written < 0);
      errno = error;
    }
    return written;
  }
  // The bytes still let through before the fault: a write that crosses
  // them is short, the next one fails.
  if (found->after > 0) {
    size_t through = size < found->after ? size : found->after;
    ssize_t written = real(fd, data, through);
    if (written > 0) found->after -= static_cast<unsigned long long>(written);
    log_line("write", path, nullptr, static_cast<long long>(through),
             written < 0);
    return written;
  }
  if (found->times > 0) --found->times;
  log_line("write", path, nullptr, static_cast<long long>(size), true);
  errno = found->error;
  return -1;
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
int ftruncate(int fd, off_t size) {
  return ftruncate_with("ftruncate", fd, size);
}

// The name that a program built with 64-bit offsets calls.
// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
int ftruncate64(int fd, off64_t size) {
  return ftruncate_with("ftruncate64", fd, size);
}

int fsync(int fd) {
  const char* path = path_of(fd);
  fault* found = fault_for(call::fsync, path);
  int result = -1;
  if (fails_now(found, path)) {
    errno = found->error;
  } else {
    result = next<fsync_function>("fsync")(fd);
  }
  int error = errno;
  if (path[0] != '\0') log_line("fsync", path, nullptr, -1, result != 0);
  errno = error;
  return result;
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
int rename(const char* from, const char* to) {
  fault* found = fault_for(call::rename, from, to);
  int result = -1;
  if (fails_now(found, from)) {
    errno = found->error;
  } else {
    result = next<rename_function>("rename")(from, to);
  }
  int error = errno;
  log_line("rename", from, to, -1, result != 0);
  errno = error;
  return result;
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
int flock(int fd, int operation) {
  return call_on_descriptor<int>(call::flock, "flock", fd, -1, [&] {
    return next<flock_function>("flock")(fd, operation);
  });
}

int close(int fd) {
  const char* path = path_of(fd);
  fault* found = fault_for(call::close, path);
  // As Linux does, a close that fails has closed the descriptor all the
  // same.
  int result = next<close_function>("close")(fd);
  if (fails_now(found, path)) {
    result = -1;
    errno = found->error;
  }
  int error = errno;
  if (path[0] != '\0') {
    log_line("close", path, nullptr, -1, result != 0);
    opened_by[fd][0] = '\0';
  }
  errno = error;
  return result;
}

}  // extern "C"
