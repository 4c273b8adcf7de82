#include "config/reader.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "config/conf_table.h"
#include "config/diagnostics.h"
#include "config/key_lookup.h"
#include "config/line_scan.h"
#include "config/value_rules.h"
#include "console/hooks.h"
#include "files/input_file.h"

namespace {

// What one read over a file keeps besides its scan: the structure of the
// sections and blocks. The larger members first and the flags after them,
// so that little is padded.
struct reading_state {
  // Where each key stood in the section or block; 0 where it has not.
  std::uint64_t seen_at[key_count];
  // The empty line that the next line must follow with CONF.
  std::uint64_t empty_line;
  teller told;
  read_for purpose;
  // The last key taken in the section or block, or -1 at its start.
  int position;
  // True once an empty line or a CONF line began the conference blocks.
  bool in_blocks;
  // True once a key of the system section stood.
  bool system_seen;
  // True when a line whose key is unknown or out of place stood since the
  // last key taken: it was likely the key that the next one misses, which
  // is not told again.
  bool gap;
  // True when the line before was empty, and so the next must be CONF.
  bool after_empty;
  // A file saved with LF line ends has the fault on every line: told once.
  bool lf_alone_told;
  // Text after the Ctrl-Z that ended the text is told once.
  bool past_end_told;
  // True when the line being checked holds a byte beyond ASCII.
  bool line_high;
};

reading_state state;
line_scan scan;

// The number of the line being read, from 1.
std::uint64_t line_number() { return scan.lines; }

void tell_at(std::uint64_t line, problem p, const problem_details& d = {}) {
  tell(state.told, line, p, d);
}

void tell_here(problem p, const problem_details& d = {}) {
  tell_at(line_number(), p, d);
}

problem_details of_key(key_id key, key_id other = key_id::system,
                       std::uint64_t number = 0) {
  problem_details d;
  d.key = key;
  d.other = other;
  d.number = number;
  return d;
}

problem_details of_text(const char* text, std::size_t size,
                        std::uint64_t number = 0) {
  problem_details d;
  d.text = text;
  d.size = size;
  d.number = number;
  return d;
}

// --- The order of the keys ---------------------------------------------

bool is_block_key(key_id key) { return key >= first_block_key; }

std::size_t key_index(key_id key) { return static_cast<std::size_t>(key); }

key_id key_at(int position) { return static_cast<key_id>(position); }

// Starts a section or block at its first key, or before it (-1). Only the
// keys of the part of the file being read are looked at, so only theirs are
// cleared: a block clears 5, not all 23, and there is one every 6 lines.
void start_section(int position) {
  std::size_t first = state.in_blocks ? key_index(first_block_key) : 0;
  std::fill(std::begin(state.seen_at) + first, std::end(state.seen_at), 0);
  state.position = position;
  if (position >= 0) {
    state.seen_at[static_cast<std::size_t>(position)] = line_number();
  }
  state.gap = false;
}

// Returns the first key after the last one taken and before end that must
// stand once and has not, or -1.
int first_missing(int end) {
  int start = state.in_blocks ? static_cast<int>(first_block_key) : 0;
  for (int i = std::max(state.position + 1, start); i < end; ++i) {
    const key_format& format = config_format[i];
    if (format.occurs == key_occurs::once &&
        state.seen_at[static_cast<std::size_t>(i)] == 0) {
      return i;
    }
  }
  return -1;
}

// Tells the key that should have stood before the line's, or before what
// ends the section at line (the file's own end, at_end); unless an unknown
// key stood in its place.
void tell_missing(int missing, std::uint64_t line, bool at_end = false) {
  if (missing < 0 || state.gap) return;
  if (at_end) {
    tell_at(line,
            state.in_blocks ? problem::ends_in_block
                            : problem::ends_in_system_section,
            of_key(key_at(missing)));
  } else if (state.position < 0) {
    tell_at(line, problem::missing_first, of_key(key_at(missing)));
  } else {
    tell_at(line, problem::missing_after,
            of_key(key_at(missing), key_at(state.position)));
  }
}

// Ends the section or block that is open at what begins at line (the
// conference blocks, the next block, or at_end the file's end).
void end_section(std::uint64_t line, bool at_end = false) {
  if (state.in_blocks) {
    tell_missing(first_missing(static_cast<int>(key_count)), line, at_end);
  } else if (state.system_seen) {
    tell_missing(first_missing(static_cast<int>(first_block_key)), line,
                 at_end);
  }
}

// Begins the conference blocks at the line being read, which is an empty
// line or a CONF line that should have had one.
void begin_blocks() {
  if (state.in_blocks) return;
  end_section(line_number());
  if (!state.system_seen) tell_here(problem::no_system_section);
  state.in_blocks = true;
  start_section(-1);
}

// Records a conference's CONF value; warns when an earlier block of the file
// linked it already.
void note_conference(const char* value, std::size_t size) {
  std::uint64_t first = link_conference(value, size, line_number());
  if (first != 0) tell_here(problem::linked_twice, of_text(value, size, first));
}

// Takes key at its place in the system section or the block, telling what
// is out of place. Returns true when the line counts as the key's.
bool place_key(key_id key) {
  int index = static_cast<int>(key);
  const key_format& format = format_of(key);
  std::uint64_t first = state.seen_at[static_cast<std::size_t>(index)];
  if (index == state.position && format.occurs == key_occurs::any_number) {
    state.gap = false;
    return true;
  }
  if (first != 0 && format.occurs != key_occurs::any_number) {
    tell_here(state.in_blocks ? problem::repeated_in_block : problem::repeated,
              of_key(key, key_id::system, first));
    // Likely in the place of a key that the next line would miss.
    state.gap = true;
    return false;
  }
  if (index < state.position) {
    tell_here(problem::out_of_order, of_key(key, key_at(state.position)));
    state.seen_at[static_cast<std::size_t>(index)] = line_number();
    state.gap = true;
    return false;
  }
  // Most keys follow the one before, with none between that could miss.
  if (index > state.position + 1) {
    tell_missing(first_missing(index), line_number());
  }
  state.position = index;
  state.seen_at[static_cast<std::size_t>(index)] = line_number();
  state.gap = false;
  return true;
}

// Takes the line's key in the structure of the file. Returns true when the
// line stands where its key may.
bool place_line(key_id key) {
  if (state.after_empty) {
    state.after_empty = false;
    if (key == key_id::conf) {
      // The empty line started the block, which CONF only opens.
      state.position = static_cast<int>(key);
      state.seen_at[key_index(key)] = line_number();
      return true;
    }
    tell_here(problem::not_conf_after_empty, of_key(key));
    // Taken as a block that lost its CONF line, so that its other keys are
    // not told again.
    start_section(static_cast<int>(key_id::conf));
    if (is_block_key(key)) {
      place_key(key);
    } else {
      state.gap = true;
    }
    return false;
  }
  if (key == key_id::conf) {
    // After a line that was not what it should be, likely the empty line.
    if (!state.gap) tell_here(problem::conf_without_empty);
    if (state.in_blocks) {
      end_section(line_number());
    } else {
      begin_blocks();
    }
    start_section(static_cast<int>(key));
    return false;
  }
  if (is_block_key(key) != state.in_blocks) {
    state.gap = true;
    tell_here(state.in_blocks ? problem::system_key_in_block
                              : problem::block_key_outside,
              of_key(key));
    return false;
  }
  if (!state.in_blocks) state.system_seen = true;
  return place_key(key);
}

void take_empty_line() {
  if (state.after_empty) {
    tell_here(problem::empty_after_empty);
    // Taken as the block's CONF line, as a wrong key there is.
    start_section(static_cast<int>(key_id::conf));
    state.gap = true;
    state.after_empty = false;
    return;
  }
  if (state.in_blocks) {
    end_section(line_number());
  } else {
    begin_blocks();
  }
  start_section(-1);
  state.after_empty = true;
  state.empty_line = line_number();
}

// --- The lines -----------------------------------------------------------

// Warns of [value, value + size), key's value, when it is likely a slip.
void tell_doubts(key_id key, const char* value, std::size_t size) {
  if (reads_as_utf8(value, size)) tell_here(problem::utf8_value, of_key(key));
  if (has_tab_in_path(key, value, size)) {
    tell_here(problem::tab_in_path, of_key(key));
  }
}

// Tells key's value [value, value + size) as fault.
void tell_value_fault(key_id key, value_fault fault, const char* value,
                      std::size_t size) {
  problem_details d = of_text(value, size);
  d.key = key;
  d.fault = fault;
  tell_here(problem::bad_value, d);
}

// Checks the value of key against its form. Returns true when it is one
// that the dialogs write, warning of one that is likely a slip all the same.
// Of a line longer than the bytes kept of it, kept bytes of the value are
// at hand: a value longer than them is told by its length, or when it is too
// short for that, not looked at.
bool check_value(key_id key, const char* value, std::size_t size,
                 std::size_t kept) {
  if (size > kept && size <= longest_value) return true;
  // Few lines may be doubted, and few have a fault: their words are out of
  // the way of the rest.
  if (state.line_high || format_of(key).path) {
    tell_doubts(key, value, std::min(size, kept));
  }
  value_fault fault = value_fault_of(key, value, size);
  if (fault == value_fault::none) return true;
  tell_value_fault(key, fault, value, size);
  return false;
}

// Tells byte, a control byte or a carriage return inside a line, as the
// line's fault.
void tell_fault(const char* byte) {
  if (*byte == '\r') {
    tell_here(problem::carriage_return_inside);
  } else {
    tell_here(problem::control_character, of_text(byte, 1));
  }
}

// Finds the value of a line whose key is not padded to its "= ",
// [text, text + size) the bytes kept of it and length its whole length: what
// follows the first '=', without the blanks around it. Sets *value, *size of
// it and *kept, the bytes of it kept. Returns false when no '=' stands.
bool find_unpadded_value(const char* text, std::size_t size,
                         std::uint64_t length, const char** value,
                         std::size_t* value_size, std::size_t* kept) {
  const char* equals = static_cast<const char*>(std::memchr(text, '=', size));
  if (equals == nullptr) return false;
  auto is_blank = [](char c) { return c == ' ' || c == '\t'; };
  const char* start = equals + 1;
  const char* end = text + size;
  while (start < end && is_blank(*start)) ++start;
  // Of a line longer than its bytes kept, the value is told by its length.
  if (size == length) {
    while (end > start && is_blank(end[-1])) --end;
  }
  *value = start;
  *kept = static_cast<std::size_t>(end - start);
  *value_size = static_cast<std::size_t>(std::min<std::uint64_t>(
      size == length ? *kept
                     : length - static_cast<std::uint64_t>(start - text),
      static_cast<std::size_t>(-1)));
  return true;
}

// Tells the unknown key at the start of [text, text + size), with the one
// that it likely misspells.
void tell_unknown_key(const char* text, std::size_t size) {
  std::size_t word = 0;
  while (word < size && text[word] != ' ' && text[word] != '=') ++word;
  std::size_t near = key_one_edit_from(text, word);
  if (word == 0) {
    tell_here(problem::no_key, of_text(text, size));
  } else if (near != key_count) {
    problem_details d = of_text(text, word);
    d.key = static_cast<key_id>(near);
    tell_here(problem::misspelt_key, d);
  } else {
    tell_here(problem::unknown_key, of_text(text, word));
  }
  state.gap = true;
  state.after_empty = false;
}

// Takes the key of a line that is not empty, [text, text + size) the bytes
// kept of it and length its whole length, and checks its value; control,
// whether the line held a control byte, told already. A key that is not
// padded is told, and its value checked as well, so that one run tells
// both.
void take_key(const char* text, std::size_t size, std::uint64_t length,
              bool control) {
  std::size_t key = key_count;
  bool padded = size >= key_size && text[key_columns] == '=' &&
                text[key_columns + 1] == ' ';
  if (padded) key = key_at_start(text);
  const char* value = text + key_size;
  std::size_t value_size = 0;
  std::size_t kept = 0;
  bool placed = false;
  if (key != key_count) {
    // A value longer than the bytes kept of the line is told by its length,
    // before any of it is looked at.
    value_size = static_cast<std::size_t>(std::min<std::uint64_t>(
        length - key_size, static_cast<std::size_t>(-1)));
    kept = size - key_size;
    placed = place_line(static_cast<key_id>(key));
  } else {
    key = key_named(text, size);
    if (key == key_count) {
      tell_unknown_key(text, size);
      return;
    }
    tell_here(problem::not_padded, of_key(static_cast<key_id>(key)));
    place_line(static_cast<key_id>(key));
    if (!find_unpadded_value(text, size, length, &value, &value_size, &kept)) {
      return;
    }
  }
  auto id = static_cast<key_id>(key);
  bool sound = check_value(id, value, value_size, kept) && !control && placed;
  if (id == key_id::conf && sound) note_conference(value, value_size);
}

// Checks one line of the file.
void check_line(const scanned_line& line) {
  state.line_high = line.high;
  const char* text = line.text;
  std::size_t size = line.size;
  std::uint64_t length = line.length;
  switch (line.end) {
    case line_end::cr_lf:
      break;
    case line_end::lf_alone:
      if (!state.lf_alone_told) {
        state.lf_alone_told = true;
        tell_here(state.purpose == read_for::answers
                      ? problem::lf_alone_repaired
                      : problem::lf_alone);
      }
      break;
    case line_end::cr_alone:
      tell_here(problem::last_line_cr_alone);
      break;
    case line_end::none:
      tell_here(problem::last_line_unended);
      break;
  }
  bool control = line.fault != nullptr;
  if (control) tell_fault(line.fault);
  // A UTF-8 editor's mark: told, and the line read as what follows it.
  constexpr char utf8_mark[] = "\xef\xbb\xbf";
  constexpr std::size_t mark_size = sizeof utf8_mark - 1;
  if (line.number == 1 && size >= mark_size &&
      std::memcmp(text, utf8_mark, mark_size) == 0) {
    tell_here(problem::utf8_mark);
    text += mark_size;
    size -= mark_size;
    length -= mark_size;
  }
  if (length == 0) {
    take_empty_line();
    return;
  }
  take_key(text, size, length, control);
}

// Takes the lines that the block given to the scan ends.
void take_lines() {
  scanned_line line{};
  while (next_line(scan, &line)) check_line(line);
  if (scan.text_after_end_mark && !state.past_end_told) {
    state.past_end_told = true;
    tell_at(scan.end_mark_line, problem::text_after_end_mark);
  }
}

// Tells what shows only at the file's end.
void take_end() {
  scanned_line line{};
  if (last_line(scan, &line)) check_line(line);
  if (state.after_empty) {
    tell_at(state.empty_line, problem::empty_line_at_end);
  } else {
    end_section(line_number(), true);
  }
  if (scan.after_end_mark && !scan.text_after_end_mark) {
    tell_at(scan.end_mark_line, problem::end_mark);
  }
}

// Returns what the read in state found.
config_reading what_was_found() {
  config_reading found;
  found.errors = state.told.errors;
  found.warnings = state.told.warnings;
  return found;
}

}  // namespace

bool open_config_to_read(const char* name, os_file* file, read_for purpose) {
  open_failure failure = open_failure::none;
  file_status status =
      open_input_file(name, file, &failure,
                      purpose == read_for::answers ? input_sharing::none
                                                   : input_sharing::writers);
  // The open of a FIFO waits for its writer: an interrupt ends that wait.
  if (status == file_status::interrupted) end_at_interrupt();
  if (status == file_status::done) return true;
  tell_file(name, open_failure_words(failure));
  return false;
}

bool read_config_block(os_file file, std::size_t* got) {
  file_status status =
      read_input_file(file, file_block, sizeof file_block, got);
  if (status == file_status::interrupted) end_at_interrupt();
  return status == file_status::done;
}

config_reading check_open_file(const char* name, os_file file,
                               std::uint64_t* size, read_for purpose,
                               read_digest* digest) {
  state = reading_state{};
  state.purpose = purpose;
  state.told = {name, false, false};
  state.position = -1;
  start_scan(scan, true);
  clear_conferences();
  *size = 0;
  for (;;) {
    std::size_t got = 0;
    if (!read_config_block(file, &got)) {
      tell_file(name, input_file_error());
      config_reading unread = what_was_found();
      unread.unreadable = true;
      return unread;
    }
    if (got == 0) break;
    *size += got;
    if (digest != nullptr) digest_bytes(*digest, file_block, got);
    scan_block(scan, file_block, got);
    take_lines();
  }
  take_end();
  return what_was_found();
}

config_reading check_config_file(const char* name) {
  os_file file = 0;
  if (!open_config_to_read(name, &file)) {
    config_reading unopened;
    unopened.unreadable = true;
    return unopened;
  }
  std::uint64_t size = 0;
  config_reading found = check_open_file(name, file, &size);
  close_input_file(file);
  return found;
}
