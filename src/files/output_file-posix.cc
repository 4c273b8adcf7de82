#include "files/output_file-posix.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/file_name.h"
#include "files/output_file.h"
#include "platform/system-posix.h"

namespace {

// Flags of every descriptor opened here: none becomes the controlling
// terminal, none is left to a program started later.
constexpr int common_flags = O_CLOEXEC | O_NOCTTY;

// Returns fd, or a copy of it at 3 or above when it took the place of a
// closed standard descriptor (where no /dev/null could fill the gap): text
// for the screen must never reach a file. Returns -1 when no copy can be
// made; fd is closed then.
int above_standard_descriptors(int fd) {
  if (fd < 0 || fd > STDERR_FILENO) return fd;
  int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  int error = errno;
  close(fd);
  errno = error;
  return moved;
}

// Opens path, waiting as open() does where it must (for the reader of a
// FIFO). Returns the descriptor or -1 with errno set; sets *interrupted.
int open_path(const char* path, int flags, bool* interrupted) {
  int fd = open_interruptibly(path, flags | common_flags, 0666, interrupted);
  return above_standard_descriptors(fd);
}

// Opens path, which cannot make the open wait (a file that O_EXCL makes, a
// folder), again after EINTR, and also after an interrupt has arrived: the
// steps that end a session, or that the end of a dialog takes before the
// program ends by it, still make their files. Returns the descriptor or -1
// with errno set.
int open_at_once(const char* path, int flags) {
  int fd = -1;
  do {
    fd = open(path, flags | common_flags, 0666);
  } while (fd < 0 && errno == EINTR);
  return above_standard_descriptors(fd);
}

// Returns true for an fsync() error that says the file cannot be synced (a
// FIFO, a terminal, a read-only mount) rather than that its bytes were lost.
bool cannot_be_synced(int error) {
  return error == EINVAL || error == EROFS || error == ENOTSUP;
}

// Syncs fd, again after an interrupt, as the call may be ended by one
// (on a network file system) before it is done. Returns true when it is
// synced or cannot be.
bool sync_descriptor(int fd) {
  for (;;) {
    if (fsync(fd) == 0) return true;
    if (errno != EINTR) return cannot_be_synced(errno);
  }
}

// Returns why the open of path just failed, from errno.
open_failure opening_failure(const char* path) {
  return classify_open_error(path, static_cast<unsigned long>(errno));
}

// Sets *failure to say why the open failed. Returns failed.
file_status failed_open(open_failure* failure, open_failure why) {
  *failure = why;
  return file_status::failed;
}

// What open_and_lock found, beside the descriptor.
struct output_opening {
  bool created;
  open_failure failure;
};

// Returns refused, with *opening's failure saying why.
lock_step refused(void* opening, open_failure why) {
  static_cast<output_opening*>(opening)->failure = why;
  return lock_step::refused;
}

// Opens path as open_output_file does and takes its lock, with context an
// output_opening. Sets *fd and the context's created and returns locked;
// refused, with the context's failure saying why, when it cannot be opened
// or another session holds it; interrupted when an interrupt arrived first.
lock_step open_and_lock(const char* path, int* fd, void* context) {
  auto& opening = *static_cast<output_opening*>(context);
  // Read and write, so that the backup can copy what the file holds; never
  // O_TRUNC, so that nothing is lost before the lock is held and the backup
  // made. O_APPEND in both modes: after a cut every write still lands at
  // the end. O_EXCL first tells a file made here from one that was there.
  bool interrupted = false;
  opening.created = true;
  *fd = open_path(path, O_RDWR | O_APPEND | O_CREAT | O_EXCL, &interrupted);
  if (*fd < 0 && !interrupted && errno == EEXIST) {
    opening.created = false;
    *fd =
        open_path(path, O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK, &interrupted);
  }
  if (*fd < 0 && !interrupted && errno == EACCES) {
    // A file that may be written but not read: no backup can be made of it,
    // but it can still be added to.
    *fd = open_path(path, O_WRONLY | O_APPEND, &interrupted);
  }
  if (interrupted) return lock_step::interrupted;
  if (*fd < 0) return refused(context, opening_failure(path));
  struct stat status {};
  if (fstat(*fd, &status) != 0) {
    close(*fd);
    return refused(context, open_failure::other);
  }
  if (!S_ISREG(status.st_mode)) {
    // A FIFO opened to read as well would never wait for its reader, as a
    // writer expects: open it again to write only, which waits.
    close(*fd);
    *fd = open_path(path, O_WRONLY | O_APPEND, &interrupted);
    if (interrupted) return lock_step::interrupted;
    if (*fd < 0) return refused(context, opening_failure(path));
  }
  // A device holds no content for the lock to guard, and one that every
  // program shares (/dev/null, /dev/full) would refuse a second run that
  // writes to it at the same time.
  bool device = S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode);
  if (!device && !lock_descriptor(*fd)) {
    close(*fd);
    return refused(context, open_failure::locked);
  }
  return lock_step::locked;
}

// Returns true when fd is no regular file, or the one that path names now.
bool still_named(const char* path, int fd) {
  struct stat opened {};
  struct stat named {};
  if (fstat(fd, &opened) != 0) return false;
  if (!S_ISREG(opened.st_mode)) return true;
  return stat(path, &named) == 0 && named.st_dev == opened.st_dev &&
         named.st_ino == opened.st_ino;
}

}  // namespace

int open_to_lock(const char* path) {
  constexpr int flags = O_NONBLOCK | O_NOFOLLOW | common_flags;
  int fd = open(path, O_RDONLY | flags);
  if (fd < 0 && errno == EACCES) fd = open(path, O_WRONLY | flags);
  return fd;
}

bool lock_descriptor(int fd) {
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return false;
    if (errno != EINTR) return true;
  }
  return true;
}

lock_step lock_named_file(const char* path,
                          lock_step (*open_and_lock)(const char* path, int* fd,
                                                     void* context),
                          void* context, int* fd) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    lock_step step = open_and_lock(path, fd, context);
    if (step == lock_step::changed) continue;
    if (step != lock_step::locked || *fd < 0 || still_named(path, *fd)) {
      return step;
    }
    close(*fd);
  }
  *fd = -1;
  return lock_step::changed;
}

file_status open_output_file(const file_name& name, open_mode mode,
                             os_file* file, output_file_facts* facts) {
  static_cast<void>(mode);  // every write goes to the end in either mode
  facts->failure = open_failure::none;
  system_name buffer;
  const char* path = system_file_name(name, buffer);
  if (path == nullptr) {
    return failed_open(&facts->failure, open_failure::too_long);
  }
  int fd = -1;
  output_opening opening{false, open_failure::none};
  switch (lock_named_file(path, open_and_lock, &opening, &fd)) {
    case lock_step::locked:
      break;
    case lock_step::refused:
      return failed_open(&facts->failure, opening.failure);
    case lock_step::interrupted:
      return file_status::interrupted;
    case lock_step::changed:
      // Its name kept changing hands: some other program has it in use.
      return failed_open(&facts->failure, open_failure::in_use);
  }
  struct stat status {};
  if (fstat(fd, &status) != 0) {
    close(fd);
    return failed_open(&facts->failure, open_failure::other);
  }
  bool regular = S_ISREG(status.st_mode);
  // The descriptor is ours alone, so it can be made non-blocking: a write
  // that would block waits in poll(), where an interrupt ends it.
  int status_flags = fcntl(fd, F_GETFL);
  if (status_flags != -1) fcntl(fd, F_SETFL, status_flags | O_NONBLOCK);
  *file = fd;
  facts->created = opening.created;
  facts->regular = regular;
  // Its size as the lock found it, after any other session's last write.
  facts->size = regular ? static_cast<std::uint64_t>(status.st_size) : 0;
  return file_status::done;
}

bool create_new_file(const file_name& name, os_file* file) {
  system_name buffer;
  const char* path = system_file_name(name, buffer);
  if (path == nullptr) return false;
  int fd = open_at_once(path, O_WRONLY | O_CREAT | O_EXCL | O_NONBLOCK);
  if (fd < 0) return false;
  *file = fd;
  return true;
}

bool create_replacement_file(const file_name& name, os_file like,
                             os_file* file) {
  system_name buffer;
  const char* path = system_file_name(name, buffer);
  if (path == nullptr) return false;
  int fd =
      open_at_once(path, O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NONBLOCK);
  if (fd < 0) return false;
  // As far as this user may: the owner first, since a change of owner may
  // clear bits of the mode. Where neither can be given (a FAT disk, another
  // user's file), the file keeps what its making gave it, as a file that
  // Create makes anew has.
  struct stat old {};
  if (fstat(static_cast<int>(like), &old) == 0) {
    if (fchown(fd, old.st_uid, old.st_gid) != 0 &&
        fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
      // Neither: the group stays the folder's or this user's.
    }
    if (fchmod(fd, old.st_mode & 07777) != 0) {
      // The mode stays what the making gave it.
    }
  }
  *file = fd;
  return true;
}

bool resolve_file_name(const file_name& name, char* buffer,
                       std::size_t capacity, file_name* target) {
  system_name system_buffer;
  const char* path = system_file_name(name, system_buffer);
  if (path == nullptr) return false;
  struct stat status {};
  if (lstat(path, &status) != 0 || !S_ISLNK(status.st_mode)) {
    *target = name;
    return true;
  }
  char resolved[PATH_MAX];
  if (realpath(path, resolved) == nullptr) return false;
  std::size_t length = std::strlen(resolved);
  if (length >= capacity) return false;
  std::memcpy(buffer, resolved, length + 1);
  // The system's own bytes, to be given back as they are.
  *target = {buffer, name_origin::bytes};
  return true;
}

bool regular_file_exists(const file_name& name) {
  system_name buffer;
  const char* path = system_file_name(name, buffer);
  struct stat status {};
  return path != nullptr && stat(path, &status) == 0 && S_ISREG(status.st_mode);
}

bool read_output_file(os_file file, std::uint64_t offset, char* data,
                      std::size_t size, std::size_t* got) {
  *got = 0;
  for (;;) {
    ssize_t count =
        pread(static_cast<int>(file), data, size, static_cast<off_t>(offset));
    if (count >= 0) {
      *got = static_cast<std::size_t>(count);
      return true;
    }
    if (errno != EINTR) return false;
  }
}

file_status write_output_file(os_file file, const char* data, std::size_t size,
                              std::size_t* written) {
  // Made non-blocking at its open, so that after an interrupt the file still
  // takes what it can without a wait.
  switch (write_fully(static_cast<int>(file), data, size,
                      write_kind::never_blocks, written)) {
    case write_result::done:
      return file_status::done;
    case write_result::failed:
      return file_status::failed;
    case write_result::interrupted:
      break;
  }
  return file_status::interrupted;
}

bool resize_output_file(os_file file, std::uint64_t size) {
  while (ftruncate(static_cast<int>(file), static_cast<off_t>(size)) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

bool sync_output_file(os_file file) {
  return sync_descriptor(static_cast<int>(file));
}

bool close_output_file(os_file file) {
  return close(static_cast<int>(file)) == 0;
}

bool replace_file(const file_name& from, const file_name& to) {
  system_name from_buffer;
  system_name to_buffer;
  const char* from_path = system_file_name(from, from_buffer);
  const char* to_path = system_file_name(to, to_buffer);
  if (from_path == nullptr || to_path == nullptr) return false;
  // The file replaced is held under its lock for the rename: a session
  // adding to it keeps it, and the rename fails.
  int held = -1;
  struct stat status {};
  if (lstat(to_path, &status) == 0 && S_ISREG(status.st_mode)) {
    held = open_to_lock(to_path);
    if (held >= 0 && !lock_descriptor(held)) {
      close(held);
      return false;
    }
  }
  bool renamed = rename(from_path, to_path) == 0;
  if (held >= 0) close(held);
  return renamed;
}

bool ready_to_replace(const file_name& /*to*/, os_file* /*held*/) {
  return true;
}

bool replace_held_file(const file_name& from, os_file held,
                       const file_name& to) {
  system_name from_buffer;
  system_name to_buffer;
  const char* from_path = system_file_name(from, from_buffer);
  const char* to_path = system_file_name(to, to_buffer);
  // Closed only after the rename: until the name holds the new file, no
  // other session may take the old one's lock and write on into it.
  bool renamed = from_path != nullptr && to_path != nullptr &&
                 rename(from_path, to_path) == 0;
  close(static_cast<int>(held));
  return renamed;
}

bool sync_folder_of(const file_name& name) {
  system_name buffer;
  const char* path = system_file_name(name, buffer);
  if (path == nullptr) return false;
  // The folder is the name up to its last '/', or the working directory.
  const char* slash = std::strrchr(path, '/');
  char folder[sizeof buffer] = ".";
  if (slash != nullptr) {
    // "/NAME" is in the root, whose name is its slash.
    std::size_t length =
        slash == path ? 1 : static_cast<std::size_t>(slash - path);
    std::memcpy(folder, path, length);
    folder[length] = '\0';
  }
  int fd = open_at_once(folder, O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  bool synced = sync_descriptor(fd);
  close(fd);
  return synced;
}

bool remove_output_file(const file_name& name) {
  system_name buffer;
  const char* path = system_file_name(name, buffer);
  return path != nullptr && unlink(path) == 0;
}
open_failure classify_open_error(const char* path, unsigned long error_code) {
  auto error = static_cast<int>(error_code);
  struct stat status {};
  switch (error) {
    case ENOENT:
      return path[0] == '\0' ? open_failure::no_name
                             : open_failure::missing_folder;
    case ENOTDIR:
      return open_failure::missing_folder;
    case EACCES:
    case EPERM:
      // The file's own mode, when it is there; otherwise its folder's.
      if (stat(path, &status) == 0 && S_ISREG(status.st_mode) &&
          (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        return open_failure::read_only;
      }
      return open_failure::access_denied;
    case EISDIR:
      return open_failure::folder;
    case ETXTBSY:
      return open_failure::in_use;
    case ENAMETOOLONG:
      return open_failure::too_long;
    case EROFS:
      return open_failure::read_only_disk;
    case ENOSPC:
    case EDQUOT:
      return open_failure::disk_full;
    default:
      return open_failure::other;
  }
}

bool close_and_remove_output_file(os_file file, const file_name& name) {
  int fd = static_cast<int>(file);
  system_name buffer;
  const char* path = system_file_name(name, buffer);
  // Looked at while the file is still open and locked, so that no session
  // can have taken it over; a name that holds another file by now (the
  // made one renamed away, another made in its place) is left alone.
  struct stat made {};
  struct stat named {};
  bool removed = path != nullptr && fstat(fd, &made) == 0 &&
                 lstat(path, &named) == 0 && made.st_dev == named.st_dev &&
                 made.st_ino == named.st_ino && unlink(path) == 0;
  close(fd);
  return removed;
}
