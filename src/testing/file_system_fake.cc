#include "testing/file_system_fake.h"

#include <stdio.h>

#include <cstdlib>
#include <cstring>

#include "config/output_file.h"
#include "files/delete_file.h"

namespace {

// Every file by name.
std::map<std::string, std::string> files;
// The open file: its name, its stream, and the memory the stream writes to.
std::string open_name;
std::FILE* open_stream = nullptr;
char* open_memory = nullptr;
std::size_t open_size = 0;
// The first misuse seen, or "".
std::string misuse;

bool openable(const char* name) {
  return name[0] != '\0' && std::strpbrk(name, "/\\") == nullptr;
}

}  // namespace

void fake_files_reset() {
  files.clear();
  open_name.clear();
  open_stream = nullptr;
  open_memory = nullptr;
  open_size = 0;
  misuse.clear();
}

const std::map<std::string, std::string>& fake_files() { return files; }

bool fake_file_open() { return open_stream != nullptr; }

const std::string& fake_files_misuse() { return misuse; }

std::FILE* open_output_file(const char* name, open_mode mode) {
  if (open_stream != nullptr) {
    if (misuse.empty()) misuse = "a second file opened while one is open";
    return nullptr;
  }
  if (!openable(name)) return nullptr;
  std::string& content = files[name];
  if (mode == open_mode::write) content.clear();
  open_stream = open_memstream(&open_memory, &open_size);
  if (open_stream == nullptr) std::abort();
  std::fwrite(content.data(), 1, content.size(), open_stream);
  open_name = name;
  return open_stream;
}

bool close_output_file(std::FILE* stream) {
  if (stream == nullptr || stream != open_stream) {
    if (misuse.empty()) misuse = "a stream closed that was not open";
    return false;
  }
  std::fclose(stream);
  bool full = open_name.rfind("FULL", 0) == 0;
  // On a full disk nothing of what was written reaches the file.
  if (!full) files[open_name].assign(open_memory, open_size);
  std::free(open_memory);
  open_stream = nullptr;
  open_memory = nullptr;
  open_size = 0;
  return !full;
}

delete_result delete_file(const char* name) {
  auto file = files.find(name);
  if (file == files.end()) return delete_result::not_found;
  if (std::strchr(name, '!') != nullptr) return delete_result::access_denied;
  files.erase(file);
  return delete_result::deleted;
}
