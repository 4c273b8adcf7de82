#include "dialogs/dialog_file.h"

#include <cstring>

#include "config/output_open.h"
#include "console/hooks.h"
#include "console/pause.h"
#include "console/prompt.h"
#include "console/report.h"
#include "console/screen.h"
#include "console/typing.h"
#include "dialogs/file_name_completion.h"
#include "dialogs/questions.h"
#include "files/open_failure.h"
#include "text/append.h"

namespace {

// True once the failure of the open file has been told on the screen.
bool failure_told = false;
// True while Add's file is open and the operator has not confirmed adding
// to it: however the program ends then (--strict at a wrong answer, the end
// of the input, an interrupt), it ends as a no does, and no file that the
// open made is left behind.
bool confirmation_due = false;
// The name of the last file that could not be written whole, or "", which
// the exit status keeps; the same name while no later command wrote that
// file whole, to be told at the end, or ""; and whether the Create that
// wrote it kept the file before it as its backup.
char unwritten_name[backup_name_capacity] = "";
char cut_name[backup_name_capacity] = "";
bool unwritten_backed_up = false;
// Whether each command's file is all or nothing (--strict with answers
// that nobody watches), and the mode the open file was opened in.
bool all_or_nothing = false;
open_mode file_mode = open_mode::write;

// What the end of a command before its end, or a replacement that failed,
// left of its file, for the line on standard error that says so.
enum class file_fate {
  none,               // nothing to tell
  unchanged,          // all or nothing: as it was
  not_made,           // all or nothing: the file that its open made removed
  not_replaced,       // all or nothing: as it was; the replacement failed
  backup_copied,      // as not_replaced, but its backup is a copy of it
  not_restored,       // all or nothing: it could not be put back
  unfinished_create,  // a Create's lines so far, in place
  unfinished_backed,  // the same, with the file before it as its backup
  unfinished_add,     // an Add's lines so far, in place
};
file_fate fate = file_fate::none;
char fate_name[backup_name_capacity] = "";

// Copies name, which the open took only when it fits, into to.
void copy_name(char (&to)[backup_name_capacity], const char* name) {
  std::size_t length = std::strlen(name);
  if (length >= sizeof to) length = sizeof to - 1;
  std::memcpy(to, name, length);
  to[length] = '\0';
}

// Notes that the file of that name could not be written whole; backed_up
// when its Create made a backup.
void note_unwritten(const char* name, bool backed_up) {
  copy_name(unwritten_name, name);
  copy_name(cut_name, name);
  // Under all or nothing the backup takes its place only with the file.
  unwritten_backed_up = backed_up && !all_or_nothing;
}

// Notes what became of the file of that name, to be told.
void note_fate(file_fate what, const char* name) {
  fate = what;
  copy_name(fate_name, name);
}

// Ends the program when status says that an interrupt arrived.
inline void end_if_interrupted(file_status status) {
  if (status == file_status::interrupted) end_at_interrupt();
}

// Ends the program at an interrupt; has a write that failed told before
// the next question.
inline void follow_up(file_status status) {
  if (status == file_status::done) return;
  end_if_interrupted(status);
  call_before_next_question();
}

}  // namespace

file_name answered_file_name(const char* text) {
  return {text, input_decoded_from_unicode() ? name_origin::unicode
                                             : name_origin::bytes};
}

void start_dialog_file(bool whole_commands) {
  failure_told = false;
  confirmation_due = false;
  unwritten_name[0] = '\0';
  cut_name[0] = '\0';
  unwritten_backed_up = false;
  all_or_nothing = whole_commands;
  fate = file_fate::none;
}

bool open_config_file(open_mode mode) {
  ask(prompt_of(question::file_name), complete_file_name);
  open_failure failure = open_failure::none;
  file_status status = open_config_file_named(
      answered_file_name(input_line), mode, &failure,
      all_or_nothing ? config_changes::all_or_nothing : config_changes::as_put);
  end_if_interrupted(status);
  file_mode = mode;
  failure_told = false;
  confirmation_due = status == file_status::done && mode == open_mode::append;
  if (status == file_status::done) return true;
  // The screen's one message stands for every cause; a script is told which.
  tell_failure_cause("\n\t\aError: Can't open file for writing!\n", input_line,
                     open_failure_words(failure));
  pause_one_second();
  return false;
}

void put_setting(const config_key& key, const char* value) {
  follow_up(put_setting_line(key, value));
}

void put_setting(const config_key& key, const char* value, std::size_t size) {
  follow_up(put_setting_line(key, value, size));
}

void put_block_start(const config_key& key, const char* value,
                     std::size_t size) {
  follow_up(put_block_start_line(key, value, size));
}

void hand_over_and_sync_open_file() {
  if (config_file == nullptr) return;
  file_status status = hand_over_config_lines();
  if (status == file_status::done) status = sync_config_file();
  follow_up(status);
}

void tell_write_failure() {
  if (config_file == nullptr || failure_told || !config_file_failed()) return;
  failure_told = true;
  note_unwritten(config_file_name(), config_file_backed_up());
  tell_refusal("\n\t\aError: Can't write file!\n");
  pause_one_second();
}

void finish_config_file() {
  bool told = failure_told;
  char name[backup_name_capacity];
  copy_name(name, config_file_name());
  // An Add's last lines that failed are cut away again, as at an early end.
  file_fate as_it_was = config_file_replacing() ? file_fate::not_replaced
                        : config_file_created() ? file_fate::not_made
                                                : file_fate::unchanged;
  bool backed_up = config_file_backed_up();
  config_left left = config_left::as_written;
  file_status status = close_config_file(&left);
  end_if_interrupted(status);
  if (status == file_status::done) {
    // Written whole again, after a command of this run could not: no longer
    // cut.
    if (!told && std::strcmp(name, cut_name) == 0) cut_name[0] = '\0';
    return;
  }
  switch (left) {
    case config_left::unchanged:
      note_fate(as_it_was, name);
      break;
    case config_left::backup_changed:
      note_fate(file_fate::backup_copied, name);
      break;
    case config_left::not_restored:
      note_fate(file_fate::not_restored, name);
      note_unwritten(name, backed_up);
      break;
    case config_left::as_written:
      note_unwritten(name, backed_up);
      break;
  }
  if (told) return;
  tell_refusal("\n\t\aError: Can't write file!\n");
  pause_one_second();
}

void confirm_config_file() { confirmation_due = false; }

void decline_config_file() {
  confirmation_due = false;
  abandon_config_file();
}

file_status close_config_file_at_end() {
  if (config_file == nullptr) return file_status::done;
  // The name goes with the stream.
  char name[backup_name_capacity];
  copy_name(name, config_file_name());
  file_fate as_it_was =
      config_file_created() ? file_fate::not_made : file_fate::unchanged;
  if (confirmation_due) {
    decline_config_file();
    if (all_or_nothing) note_fate(as_it_was, name);
    return file_status::done;
  }
  bool backed_up = config_file_backed_up();
  config_left left = config_left::as_written;
  file_status status = undo_config_file(&left);
  switch (left) {
    case config_left::unchanged:
      note_fate(as_it_was, name);
      return status;
    case config_left::not_restored:
      note_fate(file_fate::not_restored, name);
      break;
    case config_left::backup_changed:
    case config_left::as_written:
      if (status == file_status::done) {
        note_fate(file_mode == open_mode::append ? file_fate::unfinished_add
                  : backed_up                    ? file_fate::unfinished_backed
                                                 : file_fate::unfinished_create,
                  name);
      }
      break;
  }
  if (status != file_status::done) note_unwritten(name, backed_up);
  return status;
}

void tell_config_file_left() {
  file_fate told = fate;
  fate = file_fate::none;
  if (cut_name[0] != '\0') {
    const char* name = cut_name;
    // A file that stayed as it was is told so instead.
    if (!(told != file_fate::none && told != file_fate::not_restored &&
          std::strcmp(name, fate_name) == 0)) {
      write_error("zeph: ");
      write_error(name);
      write_error(": the configuration file could not be written");
      if (unwritten_backed_up) {
        // What the board is to be given back.
        write_error("; the file before it is ");
        write_error(name);
        write_error(".bak");
      }
      write_error("\n");
    }
  }
  if (told == file_fate::none) return;
  char line[2 * backup_name_capacity + 128] = "zeph: ";
  append_text(line, fate_name);
  switch (told) {
    case file_fate::none:
      break;
    case file_fate::unchanged:
      append_text(line, " is unchanged (the replay stopped at line ");
      append_number(line, input_lines_taken());
      append_text(line, ")");
      break;
    case file_fate::not_made:
      append_text(line, " was not made (the replay stopped at line ");
      append_number(line, input_lines_taken());
      append_text(line, ")");
      break;
    case file_fate::not_replaced:
      append_text(line,
                  " is unchanged (its replacement could not take its place)");
      break;
    case file_fate::backup_copied:
      append_text(line,
                  " is unchanged (its replacement could not take its place); ");
      append_text(line, fate_name);
      append_text(line, ".bak is a copy of it");
      break;
    case file_fate::not_restored:
      append_text(line,
                  " could not be put back as it was (the replay stopped at "
                  "line ");
      append_number(line, input_lines_taken());
      append_text(line, ")");
      break;
    case file_fate::unfinished_create:
      append_text(line, " holds an unfinished Create");
      break;
    case file_fate::unfinished_backed:
      append_text(line, " holds an unfinished Create; the file before it is ");
      append_text(line, fate_name);
      append_text(line, ".bak");
      break;
    case file_fate::unfinished_add:
      append_text(line, " holds an unfinished Add");
      break;
  }
  append_text(line, "\n");
  write_error(line);
}

const char* unwritten_config_file() {
  return unwritten_name[0] != '\0' ? unwritten_name : nullptr;
}
