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

namespace {

// True once the failure of the open file has been told on the screen.
bool failure_told = false;
// True while Add's file is open and the operator has not confirmed adding
// to it: however the program ends then (--strict at a wrong answer, the end
// of the input, an interrupt), it ends as a no does, and no file that the
// open made is left behind.
bool confirmation_due = false;
// The name of the last file that could not be written whole, or "".
char unwritten_name[backup_name_capacity] = "";

// Copies name, which the open took only when it fits, into to.
void copy_name(char (&to)[backup_name_capacity], const char* name) {
  std::size_t length = std::strlen(name);
  if (length >= sizeof to) length = sizeof to - 1;
  std::memcpy(to, name, length);
  to[length] = '\0';
}

// Notes that config_file could not be written whole.
void note_unwritten() { copy_name(unwritten_name, config_file_name()); }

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

void start_dialog_file() {
  failure_told = false;
  confirmation_due = false;
  unwritten_name[0] = '\0';
}

bool open_config_file(open_mode mode) {
  ask(prompt_of(question::file_name), complete_file_name);
  open_failure failure = open_failure::none;
  file_status status =
      open_config_file_named(answered_file_name(input_line), mode, &failure);
  end_if_interrupted(status);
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
  note_unwritten();
  tell_refusal("\n\t\aError: Can't write file!\n");
  pause_one_second();
}

void finish_config_file() {
  bool told = failure_told;
  file_status status = close_config_file_at_end();
  end_if_interrupted(status);
  if (status == file_status::done || told) return;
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
  if (confirmation_due) {
    decline_config_file();
    return file_status::done;
  }
  // The name goes with the stream.
  char name[backup_name_capacity];
  copy_name(name, config_file_name());
  file_status status = close_config_file();
  if (status != file_status::done) copy_name(unwritten_name, name);
  return status;
}

const char* unwritten_config_file() {
  return unwritten_name[0] != '\0' ? unwritten_name : nullptr;
}
