#include "config/reader.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "console/prompt.h"
#include "console/screen.h"
#include "files/input_file.h"
#include "text/code_page.h"

namespace {

// What one read over a file keeps. The file is read a block at a time; a
// line cut by a block's end is gathered in `carry`, as far as a line that
// the format allows and more, so that what is told of it is right.
// The larger members first and the flags after them, so that little is
// padded.
struct reading_state {
  const char* name;
  // Called for each setting by the second read of read_config_settings.
  setting_hook on_setting;
  // The number of the line being read, from 1.
  std::uint64_t line;
  // Where each key stood in the section or block; 0 where it has not.
  std::uint64_t seen_at[key_count];
  // The empty line that the next line must follow with CONF.
  std::uint64_t empty_line;
  // The line of the Ctrl-Z that ended the text.
  std::uint64_t end_mark_line;
  // The line cut by the end of a block: its first bytes, how many, and its
  // whole length.
  char carry[256];
  std::size_t carry_size;
  std::uint64_t carry_length;
  // The last key taken in the section or block, or -1 at its start.
  int position;
  config_reading found;
  // The last byte of the cut line; of the bytes of it that did not fit, the
  // first that no line holds, if any, and whether the last of them is a
  // carriage return, which is the line's end if nothing follows it.
  char carry_last;
  char carry_fault;
  bool carry_has_fault;
  bool carry_pending_cr;
  // Whether problems are told.
  bool report;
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
  // True after the Ctrl-Z that ended the text; and once something other
  // than more Ctrl-Z bytes followed it (told once, then nothing more is
  // read).
  bool after_end_mark;
  bool past_end_told;
};

reading_state state;

// The block being read. 64 KiB keeps the calls few and the memory flat.
char block[1 << 16];

// The CONF values of the blocks so far, to tell a conference linked twice:
// a fingerprint of each value and its line, by open addressing. A fixed
// table keeps the memory flat; when it is nearly full, or a value's slot is
// not found near its own, later values are no longer recorded, and so no
// value is looked for further from its own slot than any was recorded. A
// conference number of up to 9 digits is its own fingerprint and, modulo the
// table's size, its own slot, so that numbers are told apart exactly and
// numbers in sequence stay close in memory; any other value takes its slot and
// its fingerprint from different bits of a 64-bit hash, so that two of them are
// taken for one with a chance of about one in 2^49.
struct conf_slot {
  std::uint32_t fingerprint;
  std::uint32_t line;  // 0 for a free slot
};
constexpr std::size_t conf_slots = std::size_t{1} << 18;
constexpr std::size_t most_confs = conf_slots / 8 * 7;
constexpr std::size_t farthest_slot = 64;
conf_slot conf_table[conf_slots];
std::size_t confs_recorded = 0;

// --- Telling -------------------------------------------------------------

// A message being built, cut where it would not fit.
struct message {
  char text[512];
  std::size_t size;
};

void add(message& m, const char* text, std::size_t size) {
  std::size_t room = sizeof m.text - 1 - m.size;
  if (size > room) size = room;
  std::memcpy(m.text + m.size, text, size);
  m.size += size;
  m.text[m.size] = '\0';
}

void add(message& m, const char* text) { add(m, text, std::strlen(text)); }

void add_number(message& m, std::uint64_t number) {
  char digits[24];
  add(m, digits,
      static_cast<std::size_t>(
          std::to_chars(digits, digits + sizeof digits, number).ptr - digits));
}

// Adds value in single quotes: control bytes as ^ and a letter, so that
// none acts on the terminal, and a long value cut with "...".
void add_quoted(message& m, const char* value, std::size_t size) {
  constexpr std::size_t longest_shown = 40;
  add(m, "'");
  for (std::size_t i = 0; i < size && i < longest_shown; ++i) {
    auto byte = static_cast<unsigned char>(value[i]);
    if (is_control_byte(byte)) {
      char shown[2] = {'^', static_cast<char>(byte ^ 0x40)};
      add(m, shown, 2);
    } else {
      add(m, value + i, 1);
    }
  }
  if (size > longest_shown) add(m, "...");
  add(m, "'");
}

const char* name_of(key_id key) { return format_of(key).name; }

const char* name_at(int position) {
  return name_of(static_cast<key_id>(position));
}

// Tells m as a problem of line: an error, or a warning.
void tell(std::uint64_t line, bool error, const message& m) {
  if (error) {
    state.found.errors = true;
  } else {
    state.found.warnings = true;
  }
  if (!state.report) return;
  message out{};
  add(out, state.name);
  add(out, ":");
  add_number(out, line);
  add(out, error ? ": error: " : ": warning: ");
  add(out, m.text, m.size);
  add(out, "\n");
  write_error(out.text);
}

void tell_error(std::uint64_t line, const message& m) { tell(line, true, m); }

// Tells an error of the line being read made of up to three pieces.
void tell_error(const char* first, const char* second = "",
                const char* third = "") {
  message m{};
  add(m, first);
  add(m, second);
  add(m, third);
  tell_error(state.line, m);
}

// Tells "KEY TEXT 'VALUE'" of the line being read.
void tell_value_error(key_id key, const char* text, const char* value,
                      std::size_t size) {
  message m{};
  add(m, name_of(key));
  add(m, text);
  add_quoted(m, value, size);
  tell_error(state.line, m);
}

// Tells "zeph: NAME: TEXT".
void tell_file(const char* text) {
  if (!state.report) return;
  message m{};
  add(m, "zeph: ");
  add(m, state.name);
  add(m, ": ");
  add(m, text);
  add(m, "\n");
  write_error(m.text);
}

// --- The order of the keys ---------------------------------------------

bool is_block_key(key_id key) { return key >= first_block_key; }

std::size_t key_index(key_id key) { return static_cast<std::size_t>(key); }

// Starts a section or block at its first key, or before it (-1). Only the
// keys of the part of the file being read are looked at, so only theirs are
// cleared: a block clears 5, not all 23, and there is one every 6 lines.
void start_section(int position) {
  std::size_t first = state.in_blocks ? key_index(first_block_key) : 0;
  std::fill(std::begin(state.seen_at) + first, std::end(state.seen_at), 0);
  state.position = position;
  if (position >= 0) {
    state.seen_at[static_cast<std::size_t>(position)] = state.line;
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
// ends the section at line; unless an unknown key stood in its place.
void tell_missing(int missing, std::uint64_t line) {
  if (missing < 0 || state.gap) return;
  message m{};
  add(m, "expected ");
  add(m, name_at(missing));
  if (state.position < 0) {
    add(m, " first");
  } else {
    add(m, " after ");
    add(m, name_at(state.position));
  }
  tell_error(line, m);
}

// Ends the section or block that is open at what begins at line (the
// conference blocks, the next block, the file's end).
void end_section(std::uint64_t line) {
  if (state.in_blocks) {
    tell_missing(first_missing(static_cast<int>(key_count)), line);
  } else if (state.system_seen) {
    tell_missing(first_missing(static_cast<int>(first_block_key)), line);
  }
}

// Begins the conference blocks at the line being read, which is an empty
// line or a CONF line that should have had one.
void begin_blocks() {
  if (state.in_blocks) return;
  end_section(state.line);
  if (!state.system_seen) {
    message m{};
    add(m,
        "conference blocks but no system section, as Add writes a file "
        "that was missing");
    tell(state.line, false, m);
  }
  state.in_blocks = true;
  start_section(-1);
}

// Returns the slot and sets *fingerprint of a CONF value, as told at
// conf_table.
std::size_t conf_slot_of(const char* value, std::size_t size,
                         std::uint32_t* fingerprint) {
  bool number = size > 0 && size <= 9 && (value[0] != '0' || size == 1);
  std::uint32_t digits = 0;
  for (std::size_t i = 0; number && i < size; ++i) {
    if (value[i] < '0' || value[i] > '9') number = false;
    digits = digits * 10 + static_cast<std::uint32_t>(value[i] - '0');
  }
  if (number) {
    *fingerprint = digits;
    return digits & (conf_slots - 1);
  }
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (std::size_t i = 0; i < size; ++i) {
    hash = (hash ^ static_cast<unsigned char>(value[i])) * 0x100000001b3u;
  }
  // The last multiplication leaves the low bits weakly mixed.
  hash ^= hash >> 29;
  hash *= 0xbf58476d1ce4e5b9u;
  hash ^= hash >> 32;
  // The top bit set: never the fingerprint of a number, all below 10^9.
  *fingerprint = static_cast<std::uint32_t>(hash >> 32) | 0x80000000u;
  return static_cast<std::size_t>(hash) & (conf_slots - 1);
}

// Records a conference's CONF value; warns when an earlier block of the file
// linked it already.
void note_conference(const char* value, std::size_t size) {
  if (!state.report) return;
  std::uint32_t fingerprint = 0;
  std::size_t slot = conf_slot_of(value, size, &fingerprint);
  for (std::size_t distance = 0; distance <= farthest_slot;
       ++distance, slot = (slot + 1) & (conf_slots - 1)) {
    conf_slot& entry = conf_table[slot];
    if (entry.line == 0) {
      if (confs_recorded >= most_confs) return;
      entry.fingerprint = fingerprint;
      entry.line = static_cast<std::uint32_t>(
          std::min<std::uint64_t>(state.line, 0xffffffffu));
      ++confs_recorded;
      return;
    }
    if (entry.fingerprint == fingerprint) {
      message m{};
      add(m, "CONF ");
      add_quoted(m, value, size);
      add(m, " already linked at line ");
      add_number(m, entry.line);
      tell(state.line, false, m);
      return;
    }
  }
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
    message m{};
    add(m, format.name);
    add(m, state.in_blocks ? " repeated in the block; first at line "
                           : " repeated; first at line ");
    add_number(m, first);
    tell_error(state.line, m);
    // Likely in the place of a key that the next line would miss.
    state.gap = true;
    return false;
  }
  if (index < state.position) {
    tell_error(format.name, " out of order: it goes before ",
               name_at(state.position));
    state.seen_at[static_cast<std::size_t>(index)] = state.line;
    state.gap = true;
    return false;
  }
  // Most keys follow the one before, with none between that could miss.
  if (index > state.position + 1) {
    tell_missing(first_missing(index), state.line);
  }
  state.position = index;
  state.seen_at[static_cast<std::size_t>(index)] = state.line;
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
      state.seen_at[key_index(key)] = state.line;
      return true;
    }
    tell_error("expected CONF after the empty line, not ", name_of(key));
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
    if (!state.gap) tell_error("CONF without the empty line before it");
    if (state.in_blocks) {
      end_section(state.line);
    } else {
      begin_blocks();
    }
    start_section(static_cast<int>(key));
    return false;
  }
  if (is_block_key(key) != state.in_blocks) {
    state.gap = true;
    if (state.in_blocks) {
      tell_error(name_of(key),
                 " is a key of the system section, not of a conference block");
    } else {
      tell_error(name_of(key),
                 " outside a conference block: expected CONF "
                 "after an empty line first");
    }
    return false;
  }
  if (!state.in_blocks) state.system_seen = true;
  return place_key(key);
}

void take_empty_line() {
  if (state.after_empty) {
    tell_error("expected CONF after the empty line, not another empty line");
    // Taken as the block's CONF line, as a wrong key there is.
    start_section(static_cast<int>(key_id::conf));
    state.gap = true;
    state.after_empty = false;
    return;
  }
  if (state.in_blocks) {
    end_section(state.line);
  } else {
    begin_blocks();
  }
  start_section(-1);
  state.after_empty = true;
  state.empty_line = state.line;
}

// --- The values ----------------------------------------------------------

bool equals(const char* value, std::size_t size, const char* text) {
  return size == std::strlen(text) && std::memcmp(value, text, size) == 0;
}

bool has_lower_case(const char* value, std::size_t size) {
  return std::any_of(value, value + size,
                     [](char c) { return c >= 'a' && c <= 'z'; });
}

// Returns true for a value that the ATTLIMIT line's "%ld" writes: a signed
// 32-bit decimal, "-" for a negative one, no plus sign, no leading zero.
bool is_written_number(const char* value, std::size_t size) {
  bool negative = size > 0 && value[0] == '-';
  const char* digits = value + (negative ? 1 : 0);
  std::size_t count = size - (negative ? 1 : 0);
  if (count == 0 || count > 10) return false;
  if (!std::all_of(digits, digits + count,
                   [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  if (digits[0] == '0') return count == 1 && !negative;
  std::uint64_t number = 0;
  for (std::size_t i = 0; i < count; ++i) {
    number = number * 10 + static_cast<std::uint64_t>(digits[i] - '0');
  }
  return number <= (negative ? 0x80000000u : 0x7fffffffu);
}

bool is_packer_value(const char* value, std::size_t size) {
  return std::any_of(
      std::begin(packer_values), std::end(packer_values),
      [&](const char* packer) { return equals(value, size, packer); });
}

// Checks the length of key's value, size, against what the dialogs write.
// Returns true when they may write one so long.
bool check_length(key_id key, std::size_t size) {
  value_form form = format_of(key).form;
  if (form == value_form::tagline) {
    if (key_size + size > longest_tag_line) {
      message m{};
      add(m, name_of(key));
      add(m, " line has ");
      add_number(m, key_size + size);
      add(m, " characters; the dialog writes at most 79");
      tell_error(state.line, m);
      return false;
    }
  } else if (size > longest_answer) {
    message m{};
    add(m, name_of(key));
    add(m, " value has ");
    add_number(m, size);
    add(m, " characters; an answer has at most 79");
    tell_error(state.line, m);
    return false;
  }
  if (size == 0 && form != value_form::any_text) {
    tell_error(name_of(key), " is empty: the dialog never writes it so");
    return false;
  }
  return true;
}

// Checks the value of key against its form. Returns true when it is one
// that the dialogs write.
bool check_value(key_id key, const char* value, std::size_t size) {
  if (!check_length(key, size)) return false;
  switch (format_of(key).form) {
    case value_form::wildcat:
      if (equals(value, size, "WILDCAT2") || equals(value, size, "WILDCAT3")) {
        return true;
      }
      tell_value_error(key, " is WILDCAT2 or WILDCAT3, not ", value, size);
      return false;
    case value_form::packer:
      if (is_packer_value(value, size)) return true;
      tell_value_error(key, " is none of the packers' values: ", value, size);
      return false;
    case value_form::yes_no:
      if (equals(value, size, "Y") || equals(value, size, "N")) return true;
      tell_value_error(key, " is Y or N, not ", value, size);
      return false;
    case value_form::number:
      if (is_written_number(value, size)) return true;
      tell_value_error(key,
                       " is a signed 32-bit decimal with no plus sign and no "
                       "leading zero, not ",
                       value, size);
      return false;
    case value_form::capitals:
      if (!has_lower_case(value, size)) return true;
      tell_value_error(key, " is in capitals, not ", value, size);
      return false;
    case value_form::text:
    case value_form::any_text:
    case value_form::tagline:
      break;
  }
  return true;
}

// --- The lines -----------------------------------------------------------

// Returns the one key whose start of line text may begin with, told by as
// few of its letters as tell the keys apart, or key_count.
key_id candidate_key(const char* text) {
  switch (text[0]) {
    case 'A':
      if (text[1] == 'P') return key_id::append;
      return text[2] == 'F' ? key_id::atfilter : key_id::attlimit;
    case 'C':
      return key_id::conf;
    case 'E':
      return key_id::exporttag;
    case 'H':
      return text[3] == 'N' ? key_id::hubnum : key_id::hubsysop;
    case 'I':
      return key_id::importtag;
    case 'L':
      return text[2] == 'C' ? key_id::locsysop : key_id::logfile;
    case 'N':
      return key_id::nextmsg;
    case 'P':
      if (text[1] == 'A') return key_id::packer;
      return text[4] == 'N' ? key_id::privname : key_id::private_messages;
    case 'Q':
      return key_id::qwkdir;
    case 'R':
      return key_id::repdir;
    case 'S':
      return key_id::system;
    case 'T':
      switch (text[1]) {
        case 'A':
          return key_id::tag;
        case 'C':
          return key_id::tcan;
        case 'R':
          return key_id::translate;
        default:
          return key_id::ttag;
      }
    case 'V':
      return key_id::verbose;
    case 'W':
      return key_id::work;
    default:
      return static_cast<key_id>(key_count);
  }
}

// Returns the key whose start of line text begins with, all key_size bytes
// of it, or key_count.
inline std::size_t key_at_start(const char* text) {
  auto key = static_cast<std::size_t>(candidate_key(text));
  if (key == key_count) return key;
  return std::memcmp(text, config_format[key].start, key_size) == 0 ? key
                                                                    : key_count;
}

// Returns the key named by the word at the start of text, whatever follows
// it, or key_count.
std::size_t key_named(const char* text, std::size_t size) {
  std::size_t length = 0;
  while (length < size && text[length] >= 'A' && text[length] <= 'Z') {
    ++length;
  }
  for (std::size_t i = 0; i < key_count; ++i) {
    if (equals(text, length, config_format[i].name)) return i;
  }
  return key_count;
}

// Tells byte, a control byte or a carriage return inside a line, as the
// line's fault.
void tell_fault(const char* byte) {
  if (*byte == '\r') {
    tell_error(
        "a carriage return inside the line: each line ends with "
        "CR LF and holds no other");
  } else {
    message m{};
    add(m, "a control character, ");
    add_quoted(m, byte, 1);
    add(m, ", which no answer holds");
    tell_error(state.line, m);
  }
}

// Tells the line's first control byte, or its carriage return that is not
// its end. Returns true when it had one.
bool tell_control(const char* text, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    auto byte = static_cast<unsigned char>(text[i]);
    if (!is_control_byte(byte)) continue;
    tell_fault(text + i);
    return true;
  }
  return false;
}

// Takes the key of a line that is not empty, [text, text + size) the bytes
// kept of it and length its whole length, and checks its value; control,
// whether the line held a control byte, told already.
void take_key(const char* text, std::size_t size, std::uint64_t length,
              bool control) {
  std::size_t key = key_count;
  bool padded = size >= key_size && text[key_columns] == '=' &&
                text[key_columns + 1] == ' ';
  if (padded) key = key_at_start(text);
  if (key == key_count) {
    key = key_named(text, size);
    if (key != key_count) {
      tell_error(config_format[key].name,
                 " is not padded with spaces to 12 columns before '= '");
      place_line(static_cast<key_id>(key));
      return;
    }
    std::size_t word = 0;
    while (word < size && text[word] != ' ' && text[word] != '=') ++word;
    message m{};
    if (word == 0) {
      add(m, "expected a key at the start of the line, not ");
      add_quoted(m, text, size);
    } else {
      add(m, "unknown key ");
      add_quoted(m, text, word);
    }
    tell_error(state.line, m);
    state.gap = true;
    state.after_empty = false;
    return;
  }
  auto id = static_cast<key_id>(key);
  const char* value = text + key_size;
  // A value longer than the bytes kept of the line is told by its length,
  // before any of it is looked at.
  auto value_size = static_cast<std::size_t>(
      std::min<std::uint64_t>(length - key_size, static_cast<std::size_t>(-1)));
  bool placed = place_line(id);
  bool sound = check_value(id, value, value_size) && !control && placed;
  if (id == key_id::conf && sound) note_conference(value, value_size);
}

// Takes one line: [text, text + size) the bytes kept of it, without its
// line feed; length, its whole length; ended, whether a line feed ended it;
// may_hold_control, false when the caller knows that it holds no control
// byte but a carriage return before its line feed; dropped_fault, the
// first byte not kept that no line holds, or nullptr.
void take_line(const char* text, std::size_t size, std::uint64_t length,
               bool ended, bool may_hold_control, const char* dropped_fault) {
  ++state.line;
  bool cr = size == length ? size > 0 && text[size - 1] == '\r'
                           : state.carry_last == '\r';
  if (cr) {
    if (size == length) --size;
    --length;
  }
  if (!ended) {
    tell_error(cr ? "the last line ends with CR without its LF"
                  : "the last line has no line end: each line ends with CR "
                    "LF");
  } else if (!cr && !state.lf_alone_told) {
    state.lf_alone_told = true;
    tell_error("the line ends with LF alone, not CR LF (told once a file)");
  }
  bool control = may_hold_control && tell_control(text, size);
  if (!control && dropped_fault != nullptr) {
    control = true;
    tell_fault(dropped_fault);
  }
  // A UTF-8 editor's mark: told, and the line read as what follows it.
  constexpr char utf8_mark[] = "\xef\xbb\xbf";
  constexpr std::size_t mark_size = sizeof utf8_mark - 1;
  if (state.line == 1 && size >= mark_size &&
      std::memcmp(text, utf8_mark, mark_size) == 0) {
    tell_error(
        "a UTF-8 byte-order mark before the first key: the file is code page "
        "437 and holds none");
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

// Adds [begin, end) to the line that a block's end cut.
void carry_bytes(const char* begin, const char* end) {
  auto piece = static_cast<std::size_t>(end - begin);
  if (piece == 0) return;
  std::size_t room = sizeof state.carry - state.carry_size;
  std::size_t kept = std::min(piece, room);
  std::memcpy(state.carry + state.carry_size, begin, kept);
  state.carry_size += kept;
  state.carry_length += piece;
  for (const char* at = begin + kept; at < end; ++at) {
    auto byte = static_cast<unsigned char>(*at);
    if (state.carry_pending_cr) {
      // A byte after it: the carriage return was not the line's end.
      state.carry_pending_cr = false;
      if (!state.carry_has_fault) {
        state.carry_has_fault = true;
        state.carry_fault = '\r';
      }
    }
    if (byte == '\r') {
      state.carry_pending_cr = true;
    } else if (is_control_byte(byte) && !state.carry_has_fault) {
      state.carry_has_fault = true;
      state.carry_fault = *at;
    }
  }
  state.carry_last = end[-1];
}

// Takes the line that the carry holds, ended by a line feed or not.
void take_carried_line(bool ended) {
  take_line(state.carry, state.carry_size, state.carry_length, ended, true,
            state.carry_has_fault ? &state.carry_fault : nullptr);
  state.carry_size = 0;
  state.carry_length = 0;
  state.carry_has_fault = false;
  state.carry_pending_cr = false;
}

// Returns the first byte in [at, end) that a line cannot hold, a carriage
// return before a line feed and the line feed excepted, or end. Most
// blocks hold none, and the look goes over every byte of them, a chunk of
// constant size at a time, which the compiler takes many bytes at a time.
const char* find_control(const char* at, const char* end) {
  constexpr std::size_t chunk = 256;
  const auto* bytes = reinterpret_cast<const unsigned char*>(at);
  const auto* last = reinterpret_cast<const unsigned char*>(end);
  while (last - bytes > static_cast<std::ptrdiff_t>(chunk)) {
    unsigned char found = 0;
    for (std::size_t i = 0; i < chunk; ++i) {
      unsigned char byte = bytes[i];
      unsigned char next = bytes[i + 1];
      found |= static_cast<unsigned char>(((byte < 0x20) & (byte != '\t') &
                                           (byte != '\n') &
                                           ((byte != '\r') | (next != '\n'))) |
                                          (byte == 0x7f));
    }
    if (found != 0) break;
    bytes += chunk;
  }
  for (; bytes < last; ++bytes) {
    unsigned char byte = *bytes;
    if (byte == '\n' || byte == '\t' || (byte >= 0x20 && byte != 0x7f)) {
      continue;
    }
    if (byte == '\r' && bytes + 1 < last && bytes[1] == '\n') continue;
    break;
  }
  return reinterpret_cast<const char*>(bytes);
}

// Takes [begin, end) of a block, which holds no Ctrl-Z byte: its whole
// lines and, at its end, the start of a line that the next block goes on
// with.
void take_bytes(const char* begin, const char* end) {
  const char* at = begin;
  const char* control = nullptr;
  while (at < end) {
    const void* found =
        std::memchr(at, '\n', static_cast<std::size_t>(end - at));
    if (found == nullptr) break;
    const auto* line_feed = static_cast<const char*>(found);
    if (state.carry_length > 0) {
      carry_bytes(at, line_feed);
      take_carried_line(true);
    } else {
      if (control == nullptr || control < at) control = find_control(at, end);
      auto size = static_cast<std::size_t>(line_feed - at);
      take_line(at, size, size, true, control < line_feed, nullptr);
    }
    at = line_feed + 1;
  }
  carry_bytes(at, end);
}

// Takes the bytes after the Ctrl-Z that ended the text: more Ctrl-Z bytes,
// or something else, told once.
void take_after_end_mark(const char* begin, const char* end) {
  if (state.past_end_told) return;
  for (const char* at = begin; at < end; ++at) {
    if (*at == end_of_file_byte) continue;
    state.past_end_told = true;
    message m{};
    add(m, "text after a Ctrl-Z byte, where DOS readers stop");
    tell_error(state.end_mark_line, m);
    return;
  }
}

// Keeps the first bytes beyond ASCII of [begin, end) while fewer than 4 are
// kept. Most files have none, so a block is looked at a word at a time.
void note_high_bytes(const char* begin, const char* end) {
  config_reading& found = state.found;
  constexpr std::size_t most = sizeof found.first_high;
  const char* at = begin;
  if (found.first_high_size == 0) {
    constexpr std::size_t chunk = 64;
    while (end - at >= static_cast<std::ptrdiff_t>(chunk)) {
      unsigned char high = 0;
      for (std::size_t i = 0; i < chunk; ++i) {
        high |= static_cast<unsigned char>(at[i]);
      }
      if ((high & 0x80u) != 0) break;
      at += chunk;
    }
    while (at < end && static_cast<unsigned char>(*at) < 0x80) ++at;
  }
  while (at < end && found.first_high_size < most) {
    found.first_high[found.first_high_size++] = *at++;
  }
}

// Takes size bytes of the file that block holds.
void take_block(std::size_t size) {
  if (state.found.first_high_size < sizeof state.found.first_high) {
    note_high_bytes(block, block + size);
  }
  const char* begin = block;
  const char* end = block + size;
  if (state.after_end_mark) {
    take_after_end_mark(begin, end);
    return;
  }
  const void* mark = std::memchr(begin, end_of_file_byte, size);
  if (mark == nullptr) {
    take_bytes(begin, end);
    return;
  }
  const auto* at = static_cast<const char*>(mark);
  take_bytes(begin, at);
  state.after_end_mark = true;
  // The mark stands on the line after the last whole one, or on the one
  // that it cuts short.
  state.end_mark_line = state.line + 1;
  if (state.carry_length > 0) take_carried_line(false);
  take_after_end_mark(at + 1, end);
}

// Tells what shows only at the file's end.
void take_end() {
  if (state.carry_length > 0) take_carried_line(false);
  if (state.after_empty) {
    message m{};
    add(m, "an empty line at the end, with no CONF after it");
    tell_error(state.empty_line, m);
  } else {
    end_section(state.line);
  }
  if (state.after_end_mark && !state.past_end_told) {
    message m{};
    add(m, "a Ctrl-Z at the end, where DOS readers stop");
    tell(state.end_mark_line, false, m);
  }
}

// --- The second read, of a file found sound ------------------------------

// What the second read has found. It hands each setting on and checks only
// that the file still reads as the sound one did: lines with their CR LF,
// known keys, the same size; so that it goes at about twice the speed of
// the first.
struct settings_state {
  std::uint64_t size;
  bool changed;
  bool ended;  // at a Ctrl-Z
};

settings_state settings;

// Takes one line of a sound file, its CR LF included.
void take_setting_line(const char* text, std::size_t size) {
  if (size < 2 || text[size - 2] != '\r') {
    settings.changed = true;
    return;
  }
  size -= 2;
  if (size == 0) return;
  std::size_t key = size >= key_size ? key_at_start(text) : key_count;
  if (key == key_count) {
    settings.changed = true;
    return;
  }
  state.on_setting(
      {static_cast<key_id>(key), text + key_size, size - key_size});
}

// Takes [begin, end) of a block of a sound file.
void take_setting_bytes(const char* begin, const char* end) {
  const char* at = begin;
  if (!settings.ended) {
    const void* mark = std::memchr(begin, end_of_file_byte,
                                   static_cast<std::size_t>(end - at));
    if (mark != nullptr) {
      end = static_cast<const char*>(mark);
      settings.ended = true;
    }
  } else {
    return;
  }
  while (at < end && !settings.changed) {
    const void* found =
        std::memchr(at, '\n', static_cast<std::size_t>(end - at));
    if (found == nullptr) break;
    const auto* line_feed = static_cast<const char*>(found);
    auto size = static_cast<std::size_t>(line_feed - at) + 1;
    if (state.carry_size > 0) {
      if (size > sizeof state.carry - state.carry_size) {
        settings.changed = true;
        return;
      }
      std::memcpy(state.carry + state.carry_size, at, size);
      take_setting_line(state.carry, state.carry_size + size);
      state.carry_size = 0;
    } else {
      take_setting_line(at, size);
    }
    at = line_feed + 1;
  }
  auto rest = static_cast<std::size_t>(end - at);
  if (rest > sizeof state.carry - state.carry_size) {
    settings.changed = true;
    return;
  }
  std::memcpy(state.carry + state.carry_size, at, rest);
  state.carry_size += rest;
}

// Reads file, open at its start and found sound by a first read of size
// bytes, handing its settings on. Returns false when it changed since or a
// read failed.
bool read_settings(os_file file, std::uint64_t size) {
  settings = settings_state{};
  state.carry_size = 0;
  for (;;) {
    std::size_t got = 0;
    if (!read_input_file(file, block, sizeof block, &got)) return false;
    if (got == 0) break;
    settings.size += got;
    take_setting_bytes(block, block + got);
    if (settings.changed) return false;
  }
  // A sound file ends with a whole line, or with Ctrl-Z bytes after one.
  return settings.size == size && state.carry_size == 0;
}

// The bytes that the last read_pass read.
std::uint64_t read_size = 0;

// Reads file, open at its start, as name. Returns false when a read failed,
// told.
bool read_pass(const char* name, os_file file) {
  state = reading_state{};
  state.name = name;
  state.report = true;
  state.position = -1;
  read_size = 0;
  if (confs_recorded > 0) {
    std::memset(conf_table, 0, sizeof conf_table);
    confs_recorded = 0;
  }
  for (;;) {
    std::size_t got = 0;
    if (!read_input_file(file, block, sizeof block, &got)) {
      state.found.unreadable = true;
      tell_file(input_file_error());
      return false;
    }
    if (got == 0) break;
    read_size += got;
    take_block(got);
  }
  take_end();
  return true;
}

// Opens the file of that name. Returns false when it cannot be, told.
bool open_named(const char* name, os_file* file) {
  if (open_input_file(name, file)) return true;
  state = reading_state{};
  state.name = name;
  state.report = true;
  tell_file(input_file_error());
  return false;
}

config_reading unreadable() {
  config_reading found;
  found.unreadable = true;
  return found;
}

}  // namespace

config_reading check_config_file(const char* name) {
  os_file file = 0;
  if (!open_named(name, &file)) return unreadable();
  read_pass(name, file);
  close_input_file(file);
  return state.found;
}

config_reading read_config_settings(const char* name, sound_hook on_sound,
                                    setting_hook on_setting) {
  os_file file = 0;
  if (!open_named(name, &file)) return unreadable();
  bool read = read_pass(name, file);
  // Read again below, the settings handed on from a read that only looks.
  config_reading found = state.found;
  if (read && !found.errors) {
    if (!rewind_input_file(file)) {
      tell_file("cannot be read a second time, as a pipe cannot");
      found.errors = true;
    } else {
      on_sound(found);
      state.on_setting = on_setting;
      if (!read_settings(file, read_size)) {
        tell_file("changed while it was read");
        found.errors = true;
      }
    }
  }
  close_input_file(file);
  return found;
}
