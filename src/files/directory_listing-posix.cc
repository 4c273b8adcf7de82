#include <dirent.h>
#include <sys/stat.h>

#include <cstring>

#include "files/directory_listing.h"

namespace {

// The open listing, or nullptr.
DIR* listing = nullptr;
// Its directory as opened, for the entries whose type readdir() leaves
// unknown.
char listed[4096];

// Returns true when name in the listed directory is one, following a
// symbolic link as an open would.
bool names_directory(const char* name) {
  char path[sizeof listed + 256];
  std::size_t directory_size = std::strlen(listed);
  std::size_t name_size = std::strlen(name);
  if (directory_size + name_size + 2 > sizeof path) return false;
  std::memcpy(path, listed, directory_size);
  std::size_t at = directory_size;
  if (at > 0 && path[at - 1] != '/') path[at++] = '/';
  std::memcpy(path + at, name, name_size + 1);
  struct stat status {};
  return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

bool directory_open(const char* directory) {
  directory_close();
  std::size_t size = std::strlen(directory);
  if (size >= sizeof listed) return false;
  std::memcpy(listed, directory, size + 1);
  listing = opendir(size == 0 ? "." : directory);
  return listing != nullptr;
}

bool directory_next(char* name, std::size_t capacity, bool* is_directory) {
  if (listing == nullptr) return false;
  // One listing at a time in a program of one thread; readdir_r is
  // deprecated.
  // cppcheck-suppress readdirCalled
  while (const dirent* entry = readdir(listing)) {
    const char* found = entry->d_name;
    if (std::strcmp(found, ".") == 0 || std::strcmp(found, "..") == 0) {
      continue;
    }
    std::size_t size = std::strlen(found);
    if (size >= capacity) continue;
    std::memcpy(name, found, size + 1);
    *is_directory = entry->d_type == DT_DIR ||
                    ((entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) &&
                     names_directory(found));
    return true;
  }
  return false;
}

void directory_close() {
  if (listing != nullptr) closedir(listing);
  listing = nullptr;
}
