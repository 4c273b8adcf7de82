/*
 * Plays the operating system and the terminal for a run inside the test's process: input comes
 * from a string, output goes to strings, and a pause returns at once. The fake_console copied in
 * at the reset scripts the run, its events tied to running counts of reads and pauses. Writes and
 * terminal marks build one transcript in the order they happen, and an exit of the process becomes
 * an exception. The state is global, so each run needs a reset before it, and results must be
 * copied before the next.
 */
#include "testing/system_fake.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "files/directory_listing.h"
#include "platform/system.h"
#include "platform/terminal.h"
#include "platform/terminal_modes.h"

namespace {

// The run's console, and how far its input has been read.
fake_console console;
std::size_t input_taken = 0;
// Reads and pauses so far.
int reads = 0;
int pauses = 0;
// True once an interrupt has arrived.
bool interrupted = false;
// True once a read reported the end of the input.
bool end_reported = false;
// Reads after that.
int late_reads = 0;
// Standard output and standard error as written.
std::string output;
std::string error_output;
// What was done to the terminal's modes.
std::string terminal_modes;
std::vector<std::string> screens_at_pauses;
int screen_writes = 0;
// The directory that the open listing lists, and the index in
// console.files of its next name; listing_open is false when none is open.
std::string listed;
std::size_t listing_next = 0;
bool listing_open = false;
// True when output is not recorded.
bool discard_output = false;
// Whether a write of standard output failed (fake_console::output_fails).
bool output_failed = false;
std::function<void()> wait_hook;

void record(const char* text) {
  if (!discard_output) output += text;
}

// Returns the most bytes that the current read may deliver. It counts on reads having been raised
// already, so read 1 takes chunks[0]; the last entry serves every later read. With chunks {3, 0},
// the first read gives up to 3 bytes and each later one a single byte: a 0 is raised to 1, since a
// count of 0 would pass for the end of the input.
std::size_t chunk_limit() {
  if (console.chunks.empty()) return static_cast<std::size_t>(-1);
  std::size_t index =
      std::min(static_cast<std::size_t>(reads - 1), console.chunks.size() - 1);
  return std::max<std::size_t>(console.chunks[index], 1);
}

}  // namespace

void fake_system_reset(const fake_console& new_console) {
  console = new_console;
  input_taken = 0;
  reads = 0;
  pauses = 0;
  interrupted = false;
  end_reported = false;
  late_reads = 0;
  output.clear();
  error_output.clear();
  terminal_modes.clear();
  screens_at_pauses.clear();
  screen_writes = 0;
  output_failed = false;
  // A hook must therefore be set after the reset, not before. discard_output is not touched here
  // and carries over from run to run.
  wait_hook = nullptr;
  listing_open = false;
}

void fake_system_reset(const std::string& input) {
  fake_console typed;
  typed.input = input;
  fake_system_reset(typed);
}

const std::string& fake_output() { return output; }

int fake_screen_writes() { return screen_writes; }

const std::vector<std::string>& fake_screens_at_pauses() {
  return screens_at_pauses;
}

int fake_pauses() { return pauses; }

const std::string& fake_error_output() { return error_output; }

int fake_reads_after_end() { return late_reads; }

void fake_discard_output(bool discard) { discard_output = discard; }

void fake_on_wait(std::function<void()> hook) { wait_hook = std::move(hook); }

void system_start() {}

bool system_input_is_terminal() { return console.terminal; }

bool system_output_is_terminal() { return console.screen_terminal; }

bool system_console_edits_lines() { return console.edits_lines; }

// Once the end has been reported, a further read returns at once, so it no longer counts as a wait
// and the hook is not called for it.
bool system_input_would_wait() { return console.reads_wait && !end_reported; }

input_encoding system_input_encoding() {
  return console.terminal ? input_encoding::utf8
                          : input_encoding::code_page_437;
}

// Serves one read: a scripted event if one is due at this count, otherwise the next piece of
// input. An event uses up a read number, and with it an entry of chunks, but no input. Where
// several events name the same read, the first one tested that returns wins.
input_read system_read_input(char* buffer, std::size_t capacity) {
  // Called here, not where the program asks whether the read would wait: it
  // asks first and writes out after, and the hook must see what it wrote.
  if (system_input_would_wait() && wait_hook) wait_hook();
  ++reads;
  // Tested before this read can set end_reported, so the read that first reports the end is not
  // counted as late.
  if (end_reported) ++late_reads;
  if (reads == console.interrupt_at_read) {
    interrupted = true;
    return {input_event::interrupted, 0};
  }
  // Unlike interrupt_at_read, this read still goes on to deliver its data; the program learns of
  // the interrupt only through system_interrupted or its next pause.
  if (reads == console.signal_at_read) interrupted = true;
  if (reads == console.continue_at_read) return {input_event::continued, 0};
  if (reads == console.resize_at_read) {
    console.columns = console.resized_columns;
    return {input_event::resized, 0};
  }
  if (reads == console.fail_at_read) return {input_event::failed, 0};
  std::size_t left = console.input.size() - input_taken;
  std::size_t count = std::min({capacity, chunk_limit(), left});
  if (count == 0) {
    end_reported = true;
    return {input_event::end, 0};
  }
  std::memcpy(buffer, console.input.data() + input_taken, count);
  input_taken += count;
  return {input_event::data, count};
}

bool system_terminal_reads_keys() { return console.reads_keys; }

int system_terminal_columns() { return console.columns; }

void system_note_rows_below_cursor(std::size_t /*rows*/) {}

// An empty name opens the root, which needs no entry. Any other directory must stand in
// console.files under its name with a closing slash: "MAIL" is looked up as "MAIL/".
bool directory_open(const char* directory) {
  listed = directory;
  if (!listed.empty() && listed.back() != '/') listed += '/';
  listing_next = 0;
  listing_open =
      listed.empty() || std::find(console.files.begin(), console.files.end(),
                                  listed) != console.files.end();
  return listing_open;
}

// Walks console.files in its own order, without sorting. With "MAIL/" open, "MAIL/" itself is
// passed over, "MAIL/A.CFG" gives "A.CFG", "MAIL/OLD/" gives the directory "OLD", and
// "MAIL/OLD/B.CFG" is left out.
bool directory_next(char* name, std::size_t capacity, bool* is_directory) {
  while (listing_open && listing_next < console.files.size()) {
    const std::string& path = console.files[listing_next++];
    if (path.size() <= listed.size() ||
        path.compare(0, listed.size(), listed) != 0) {
      continue;
    }
    std::string rest = path.substr(listed.size());
    std::size_t slash = rest.find('/');
    // Only what the directory itself holds, not what its directories hold.
    if (slash != std::string::npos && slash + 1 != rest.size()) continue;
    *is_directory = slash != std::string::npos;
    if (*is_directory) rest.pop_back();
    // The copy below includes the closing NUL, so a name needs one byte more than its length; one
    // that does not fit is skipped, not cut.
    if (rest.size() >= capacity) continue;
    std::memcpy(name, rest.c_str(), rest.size() + 1);
    return true;
  }
  return false;
}

void directory_close() { listing_open = false; }

input_read system_read_console(wchar_t*, std::size_t) {
  return {input_event::end, 0};
}

// Returns true even where the write fails: the failure shows only in system_output_error, and
// stays there until the reset. With room for 10 bytes and 8 written, a write of 5 leaves its first
// 2 in the output and is marked as failed.
bool system_write(output_channel channel, const char* text, std::size_t size) {
  if (channel == output_channel::error) {
    error_output.append(text, size);
    return true;
  }
  ++screen_writes;
  if (console.output_fails) {
    output_failed = true;
    return true;
  }
  if (console.output_room - output.size() < size) {
    output.append(text, console.output_room - output.size());
    output_failed = true;
    return true;
  }
  if (!discard_output) output.append(text, size);
  return true;
}

void system_write_line_break_at_interrupt() {
  if (!discard_output) output += "\n";
}

const char* system_input_error() { return "Is a directory"; }

const char* system_output_error() {
  return output_failed ? "No space left on device" : nullptr;
}

bool system_output_offset(std::uint64_t* offset) {
  if (!console.output_is_file) return false;
  *offset = output.size();
  return true;
}

bool system_cut_output(std::uint64_t offset) {
  // An offset past the end is refused, because resize would fill the gap with NUL bytes.
  if (!console.output_is_file || offset > output.size()) return false;
  output.resize(offset);
  return true;
}

bool system_interrupted() { return interrupted; }

bool system_wait_one_second() {
  ++pauses;
  if (wait_hook) wait_hook();
  // Taken before the mark is recorded, so a kept screen ends with what stood there when the pause
  // began, without its own "{pause}".
  if (console.keep_screens_at_pauses) screens_at_pauses.push_back(output);
  record("{pause}");
  if (pauses == console.interrupt_at_pause) interrupted = true;
  // An interrupt that arrived earlier, at a read for example, makes this pause return false too.
  return !interrupted;
}

// The exception unwinds the program's stack up to run_watched, which turns it into the run's
// status, so the test process lives on.
void system_exit(int status) { throw fake_exit{status, false}; }

void system_exit_by_interrupt() { throw fake_exit{0, true}; }

void terminal_clear_screen() { record("{clear}"); }

void terminal_set_colour(text_colour colour) {
  record(colour == text_colour::light_cyan ? "{colour 11}" : "{colour 7}");
}

// Mode changes go to a string of their own, so they never show up in the output that tests
// compare.
void terminal_save_modes() { terminal_modes += "{save}"; }

void terminal_choose_key_modes(bool) {}

void terminal_set_dialog_modes() { terminal_modes += "{set}"; }

void terminal_restore_modes() { terminal_modes += "{restore}"; }

void terminal_restore_colours() {}

const std::string& fake_terminal_modes() { return terminal_modes; }
