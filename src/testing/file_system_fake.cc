#include "testing/file_system_fake.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "files/delete_file.h"
#include "files/file_name.h"
#include "files/input_file.h"
#include "files/output_file.h"
#include "text/code_page.h"

namespace {

// Every file by name.
std::map<std::string, std::string> files;
// The directories put in place.
std::set<std::string> directories;
// The files whose lock another session holds.
std::set<std::string> locked;
// Names that no rename may replace (fake_refuse_renames_over), and those
// that another program holds open (fake_hold_open_elsewhere).
std::set<std::string> unreplaceable;
std::set<std::string> open_elsewhere;
// Names whose open fails, with why (fake_refuse_open).
std::map<std::string, open_failure> refused_opens;
// The bytes the disk still takes; no limit when unlimited.
constexpr std::size_t unlimited = static_cast<std::size_t>(-1);
std::size_t room = unlimited;
// Whether syncs fail, and whether the folder refuses new files.
bool syncs_fail = false;
bool folder_syncs_fail = false;
bool closes_fail = false;
bool new_files_refused = false;
int syncs = 0;
int folder_syncs = 0;
// What is called as a configuration file is about to be opened.
std::function<void()> on_config_open;
// The first misuse seen, or "".
std::string misuse;
// The file that waits, if any, and where.
std::string waiting_name;
fake_wait waiting_at = fake_wait::at_open;

// Returns true when the file of that name waits at where.
bool waits(const std::string& name, fake_wait where) {
  return !waiting_name.empty() && name == waiting_name && waiting_at == where;
}

// An open file: its name, and whether open_output_file opened it (the
// configuration file) rather than create_new_file.
struct open_file {
  std::string name;
  // cppcheck-suppress unusedStructMember
  bool configuration;
  bool open;
};
// The files opened, by handle less first_handle; a closed one keeps its
// place, so that a handle is never given out twice.
std::vector<open_file> handles;
constexpr os_file first_handle = 3;

// The files opened to be read, by handle less first_input_handle, with the
// offset of the next read; a closed one has the offset npos.
std::vector<std::pair<std::string, std::size_t>> input_handles;
constexpr os_file first_input_handle = 1 << 20;
std::size_t read_size = static_cast<std::size_t>(-1);
std::set<std::string> pipes;
// The file that standard output writes to (fake_standard_output_is), or "".
std::string standard_output;
const char* input_error = "";
// What the files' times are: each put of a file takes the next.
std::map<std::string, std::int64_t> times;
std::int64_t clock_now = 0;
std::function<void(const std::string&)> on_rewind;
// Why every read of a file opened to be read fails, or nullptr.
const char* failing_reads = nullptr;
fake_rules followed_rules = fake_rules::windows;

// Returns the name under which the file that named names is kept.
std::string stored_name(const file_name& named) {
  if (followed_rules == fake_rules::windows ||
      named.origin == name_origin::bytes) {
    return named.text;
  }
  std::size_t size = std::strlen(named.text);
  std::string utf8(3 * size, '\0');
  utf8.resize(encode_utf8(named.text, size, &utf8[0]));
  return utf8;
}

bool openable(const char* name) {
  return name[0] != '\0' && std::strpbrk(name, "/\\") == nullptr &&
         directories.count(name) == 0;
}

// Returns true while a session holds the lock of the file of that name:
// another one, or this one through a handle still open.
bool held(const std::string& name) {
  return locked.count(name) != 0 ||
         std::any_of(handles.begin(), handles.end(),
                     [&name](const open_file& file) {
                       return file.open && file.name == name;
                     });
}

void note_misuse(const char* what) {
  if (misuse.empty()) misuse = what;
}

// Returns the open file of a handle, or nullptr after noting the misuse.
open_file* file_of(os_file file) {
  std::size_t index = static_cast<std::size_t>(file - first_handle);
  if (file >= first_handle && index < handles.size() && handles[index].open) {
    return &handles[index];
  }
  note_misuse("a handle used that was not open");
  return nullptr;
}

os_file give_handle(const std::string& name, bool configuration) {
  handles.push_back({name, configuration, true});
  return first_handle + static_cast<os_file>(handles.size() - 1);
}

}  // namespace

void fake_files_reset() {
  files.clear();
  directories.clear();
  locked.clear();
  unreplaceable.clear();
  open_elsewhere.clear();
  refused_opens.clear();
  room = unlimited;
  syncs_fail = false;
  folder_syncs_fail = false;
  closes_fail = false;
  new_files_refused = false;
  handles.clear();
  input_handles.clear();
  read_size = static_cast<std::size_t>(-1);
  pipes.clear();
  standard_output.clear();
  input_error = "";
  times.clear();
  on_rewind = nullptr;
  failing_reads = nullptr;
  syncs = 0;
  folder_syncs = 0;
  followed_rules = fake_rules::windows;
  misuse.clear();
  waiting_name.clear();
  on_config_open = nullptr;
}

void fake_file_waits(const std::string& name, fake_wait where) {
  waiting_name = name;
  waiting_at = where;
}

const std::map<std::string, std::string>& fake_files() { return files; }

void fake_put_file(const std::string& name, const std::string& content) {
  files[name] = content;
  times[name] = ++clock_now;
}

void fake_change_file_unseen(const std::string& name,
                             const std::string& content) {
  files[name] = content;
}

void fake_on_rewind(std::function<void(const std::string& name)> call) {
  on_rewind = std::move(call);
}

void fake_fail_input_reads(const char* reason) { failing_reads = reason; }

void fake_put_directory(const std::string& name) { directories.insert(name); }

void fake_set_room(std::size_t bytes) { room = bytes; }

void fake_fail_syncs() { syncs_fail = true; }

void fake_fail_folder_syncs() { folder_syncs_fail = true; }

void fake_fail_closes() { closes_fail = true; }

void fake_refuse_new_files() { new_files_refused = true; }

void fake_hold_lock(const std::string& name) { locked.insert(name); }

void fake_refuse_renames_over(const std::string& name) {
  unreplaceable.insert(name);
}

void fake_hold_open_elsewhere(const std::string& name) {
  open_elsewhere.insert(name);
}

void fake_refuse_open(const std::string& name, open_failure failure) {
  refused_opens[name] = failure;
}

void fake_set_read_size(std::size_t size) { read_size = size; }

void fake_make_pipe(const std::string& name) { pipes.insert(name); }

void fake_standard_output_is(const std::string& name) {
  standard_output = name;
}

void fake_follow_rules(fake_rules rules) { followed_rules = rules; }

bool fake_file_open() {
  return std::any_of(handles.begin(), handles.end(),
                     [](const open_file& file) { return file.open; }) ||
         std::any_of(input_handles.begin(), input_handles.end(),
                     [](const std::pair<std::string, std::size_t>& file) {
                       return file.second != std::string::npos;
                     });
}

void fake_on_config_open(std::function<void()> call) {
  on_config_open = std::move(call);
}

int fake_syncs() { return syncs; }

int fake_folder_syncs() { return folder_syncs; }

const std::string& fake_files_misuse() { return misuse; }

file_status open_output_file(const file_name& named, open_mode mode,
                             os_file* file, output_file_facts* facts) {
  static_cast<void>(mode);
  if (on_config_open) on_config_open();
  const std::string stored = stored_name(named);
  const char* name = stored.c_str();
  if (std::any_of(handles.begin(), handles.end(), [](const open_file& other) {
        return other.open && other.configuration;
      })) {
    note_misuse("a second file opened while one is open");
    return file_status::failed;
  }
  facts->failure = open_failure::none;
  auto refused = refused_opens.find(name);
  if (refused != refused_opens.end()) facts->failure = refused->second;
  if (name[0] == '\0') facts->failure = open_failure::no_name;
  if (std::strpbrk(name, "/\\") != nullptr) {
    facts->failure = open_failure::missing_folder;
  }
  if (directories.count(name) != 0) facts->failure = open_failure::folder;
  if (locked.count(name) != 0) facts->failure = open_failure::locked;
  if (facts->failure != open_failure::none) return file_status::failed;
  if (waits(name, fake_wait::at_open)) return file_status::interrupted;
  bool created = files.count(name) == 0;
  if (created && new_files_refused) {
    facts->failure = open_failure::access_denied;
    return file_status::failed;
  }
  // Opening makes the file, and never empties it.
  const std::string& content = files[name];
  facts->created = created;
  facts->regular = true;
  facts->size = content.size();
  *file = give_handle(name, true);
  return file_status::done;
}

bool create_new_file(const file_name& named, os_file* file) {
  const std::string stored = stored_name(named);
  const char* name = stored.c_str();
  if (!openable(name) || files.count(name) != 0 || new_files_refused) {
    return false;
  }
  files[name];
  *file = give_handle(name, false);
  return true;
}

bool create_replacement_file(const file_name& named, os_file like,
                             os_file* file) {
  if (file_of(like) == nullptr) return false;
  return create_new_file(named, file);
}

bool resolve_file_name(const file_name& name, char* /*buffer*/,
                       std::size_t /*capacity*/, file_name* target) {
  *target = name;
  return true;
}

bool regular_file_exists(const file_name& name) {
  return files.count(stored_name(name)) != 0;
}

bool read_output_file(os_file file, std::uint64_t offset, char* data,
                      std::size_t size, std::size_t* got) {
  *got = 0;
  const open_file* open = file_of(file);
  if (open == nullptr) return false;
  const std::string& content = files[open->name];
  if (offset < content.size()) {
    *got = content.copy(data, size, static_cast<std::size_t>(offset));
  }
  return true;
}

file_status write_output_file(os_file file, const char* data, std::size_t size,
                              std::size_t* written) {
  *written = 0;
  const open_file* open = file_of(file);
  if (open == nullptr || open->name.rfind("FULL", 0) == 0) {
    return file_status::failed;
  }
  if (size > 0 && waits(open->name, fake_wait::at_write)) {
    return file_status::interrupted;
  }
  std::size_t taken = size < room ? size : room;
  files[open->name].append(data, taken);
  if (room != unlimited) room -= taken;
  *written = taken;
  return taken == size ? file_status::done : file_status::failed;
}

bool resize_output_file(os_file file, std::uint64_t size) {
  const open_file* open = file_of(file);
  if (open == nullptr) return false;
  std::string& content = files[open->name];
  if (size < content.size()) {
    if (room != unlimited) room += content.size() - size;
    content.resize(static_cast<std::size_t>(size));
  }
  return true;
}

bool sync_output_file(os_file file) {
  if (file_of(file) == nullptr) return false;
  ++syncs;
  return !syncs_fail;
}

bool close_output_file(os_file file) {
  open_file* open = file_of(file);
  if (open == nullptr) return false;
  open->open = false;
  // Closed all the same, as a failed close leaves a descriptor.
  return !closes_fail;
}

bool replace_file(const file_name& from, const file_name& to) {
  auto source = files.find(stored_name(from));
  const std::string target = stored_name(to);
  if (source == files.end() || !openable(target.c_str()) || held(target) ||
      unreplaceable.count(target) != 0) {
    return false;
  }
  std::string content = source->second;
  files.erase(source);
  files[target] = content;
  return true;
}

bool ready_to_replace(const file_name& to, os_file* held) {
  // Another program that has it open, as Windows finds it.
  if (open_elsewhere.count(stored_name(to)) == 0) return true;
  close_output_file(*held);
  // Closed: a use of it from now on is a misuse.
  *held = 0;
  return false;
}

bool replace_held_file(const file_name& from, os_file held,
                       const file_name& to) {
  close_output_file(held);
  return replace_file(from, to);
}

bool sync_folder_of(const file_name& /*name*/) {
  ++folder_syncs;
  return !syncs_fail && !folder_syncs_fail;
}

bool close_and_remove_output_file(os_file file, const file_name& name) {
  bool closed = close_output_file(file);
  return closed && files.erase(stored_name(name)) != 0;
}

bool remove_output_file(const file_name& name) {
  return files.erase(stored_name(name)) != 0;
}

delete_result delete_file(const file_name& named) {
  const std::string stored = stored_name(named);
  const char* name = stored.c_str();
  if (directories.count(name) != 0) return delete_result::access_denied;
  auto file = files.find(name);
  if (file == files.end()) return delete_result::not_found;
  if (std::strchr(name, '!') != nullptr || held(name)) {
    return delete_result::access_denied;
  }
  files.erase(file);
  return delete_result::deleted;
}

namespace {

// Returns the open input file of a handle, or nullptr after noting the
// misuse.
std::pair<std::string, std::size_t>* input_of(os_file file) {
  auto index = static_cast<std::size_t>(file - first_input_handle);
  if (file >= first_input_handle && index < input_handles.size() &&
      input_handles[index].second != std::string::npos) {
    return &input_handles[index];
  }
  note_misuse("an input handle used that was not open");
  return nullptr;
}

}  // namespace

file_status open_input_file(const char* name, os_file* file,
                            open_failure* failure, input_sharing /*sharing*/) {
  auto refused = refused_opens.find(name);
  *failure = refused != refused_opens.end() ? refused->second
             : directories.count(name) != 0 ? open_failure::folder
             : files.count(name) == 0       ? open_failure::missing_file
                                            : open_failure::none;
  if (*failure != open_failure::none) return file_status::failed;
  input_handles.emplace_back(name, 0);
  *file = first_input_handle + static_cast<os_file>(input_handles.size() - 1);
  return file_status::done;
}

file_status read_input_file(os_file file, char* data, std::size_t size,
                            std::size_t* got) {
  *got = 0;
  auto* open = input_of(file);
  if (open == nullptr) {
    input_error = "Bad file descriptor";
    return file_status::failed;
  }
  if (failing_reads != nullptr) {
    input_error = failing_reads;
    return file_status::failed;
  }
  const std::string& content = files[open->first];
  std::size_t count = std::min(size, read_size);
  if (open->second < content.size()) {
    *got = content.copy(data, count, open->second);
    open->second += *got;
  }
  return file_status::done;
}

bool identify_input_file(os_file file, file_identity* identity) {
  auto* open = input_of(file);
  if (open == nullptr) {
    input_error = "Bad file descriptor";
    return false;
  }
  auto named = files.find(open->first);
  *identity = {1,
               static_cast<std::uint64_t>(std::distance(files.begin(), named)),
               named->second.size(), times[open->first], times[open->first]};
  return true;
}

bool is_standard_output(os_file file) {
  const auto* open = input_of(file);
  return open != nullptr && !standard_output.empty() &&
         open->first == standard_output;
}

bool rewind_input_file(os_file file) {
  auto* open = input_of(file);
  if (open == nullptr || pipes.count(open->first) != 0) return false;
  open->second = 0;
  // Copied first: the call may put files, whose map then moves.
  std::string name = open->first;
  if (on_rewind) on_rewind(name);
  return true;
}

void close_input_file(os_file file) {
  auto* open = input_of(file);
  if (open != nullptr) open->second = std::string::npos;
}

const char* input_file_error() { return input_error; }

const char* command_line_name(const char* argument, int /*from_end*/,
                              char* /*buffer*/, std::size_t /*capacity*/,
                              command_name_flaw& flaw) {
  // Names are the fake file system's bytes, as on POSIX.
  flaw = command_name_flaw::none;
  return argument;
}

const char* utf8_answer_name(const char* name, char* buffer,
                             std::size_t capacity) {
  std::size_t size = std::strlen(name);
  if (followed_rules == fake_rules::posix) {
    // A name decoded from an answer in UTF-8 is kept under that UTF-8.
    decoded_text decoded =
        decode_utf8_line(name, size, buffer, capacity, false);
    if (decoded.flaw != input_flaw::none || decoded.used != size) {
      return nullptr;
    }
    return name;
  }
  // Windows names a file by its code page 437 text, whatever the encoding
  // the name came in: an answer in UTF-8 holds that text's UTF-8.
  if (3 * size >= capacity) return nullptr;
  buffer[encode_utf8(name, size, buffer)] = '\0';
  return buffer;
}

text_file_form system_text_file_form() {
  return followed_rules == fake_rules::posix ? text_file_form::posix
                                             : text_file_form::windows;
}
