#include "testing/file_system_fake.h"

#include <cstring>

#include "config/output_file.h"
#include "files/delete_file.h"

namespace {

// Every file by name.
std::map<std::string, std::string> files;
// The name of the open file, if one is.
std::string open_name;
bool file_is_open = false;
int syncs = 0;
// The first misuse seen, or "".
std::string misuse;
// The file that waits, if any, and where.
std::string waiting_name;
fake_wait waiting_at = fake_wait::at_open;

// Returns true when the file of that name waits at where.
bool waits(const std::string& name, fake_wait where) {
  return !waiting_name.empty() && name == waiting_name && waiting_at == where;
}

// The one handle the fake gives out.
constexpr os_file the_handle = 3;

bool openable(const char* name) {
  return name[0] != '\0' && std::strpbrk(name, "/\\") == nullptr;
}

bool is_open(os_file file) {
  if (file_is_open && file == the_handle) return true;
  if (misuse.empty()) misuse = "a handle used that was not open";
  return false;
}

}  // namespace

void fake_files_reset() {
  files.clear();
  open_name.clear();
  file_is_open = false;
  syncs = 0;
  misuse.clear();
  waiting_name.clear();
}

void fake_file_waits(const std::string& name, fake_wait where) {
  waiting_name = name;
  waiting_at = where;
}

const std::map<std::string, std::string>& fake_files() { return files; }

void fake_put_file(const std::string& name, const std::string& content) {
  files[name] = content;
}

bool fake_file_open() { return file_is_open; }

int fake_syncs() { return syncs; }

const std::string& fake_files_misuse() { return misuse; }

file_status open_output_file(const char* name, open_mode mode, os_file* file) {
  if (file_is_open) {
    if (misuse.empty()) misuse = "a second file opened while one is open";
    return file_status::failed;
  }
  if (!openable(name)) return file_status::failed;
  if (waits(name, fake_wait::at_open)) return file_status::interrupted;
  // Opening makes the file; opening to write empties it.
  files.emplace(name, std::string());
  if (mode == open_mode::write) files[name].clear();
  open_name = name;
  file_is_open = true;
  *file = the_handle;
  return file_status::done;
}

file_status write_output_file(os_file file, const char* data, std::size_t size,
                              std::size_t* written) {
  *written = 0;
  if (!is_open(file) || open_name.rfind("FULL", 0) == 0) {
    return file_status::failed;
  }
  if (size > 0 && waits(open_name, fake_wait::at_write)) {
    return file_status::interrupted;
  }
  files[open_name].append(data, size);
  *written = size;
  return file_status::done;
}

void sync_output_file(os_file file) {
  if (is_open(file)) ++syncs;
}

bool close_output_file(os_file file) {
  if (!is_open(file)) return false;
  file_is_open = false;
  return true;
}

delete_result delete_file(const char* name) {
  auto file = files.find(name);
  if (file == files.end()) return delete_result::not_found;
  if (std::strchr(name, '!') != nullptr) return delete_result::access_denied;
  files.erase(file);
  return delete_result::deleted;
}
