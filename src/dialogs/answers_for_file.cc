#include "dialogs/answers_for_file.h"

#include <cstring>

#include "config/settings_read.h"
#include "console/prompt.h"
#include "console/screen.h"
#include "files/file_name.h"
#include "platform/system.h"
#include "text/code_page.h"

namespace {

// What the answers have come to.
struct answers_state {
  const char* name;
  // The name as the answers hold it when they are in UTF-8, or nullptr
  // when no answer in UTF-8 names the file.
  const char* utf8_name;
  // True once the command's first answers are out.
  bool started;
  // The key whose answer came last, or -1 before the first; the keys
  // between it and the next are those that the file does without.
  int position;
  // True when the answers are written in UTF-8 after a byte-order mark.
  bool utf8;
  // True when Delete, which the file needs, cannot be given the name: the
  // answers are then refused, and none is written.
  bool delete_refused;
};

answers_state state;

// Writes an answer in UTF-8 and its line end, in one piece.
void answer_in_utf8(const char* text, std::size_t size) {
  char line[3 * answer_capacity + 1];
  std::size_t used = encode_utf8(text, size, line);
  line[used++] = '\n';
  write_screen(line, used);
}

// Writes an answer and its line end. In the file's own bytes both go
// straight to the screen's queue, with no copy between: a long file has
// millions of answers.
void answer(const char* text, std::size_t size) {
  if (state.utf8) {
    answer_in_utf8(text, size);
    return;
  }
  write_screen(text, size);
  write_screen("\n", 1);
}

// Returns true when [text, text + size), the first bytes beyond ASCII of an
// answer file, begin a well-formed UTF-8 character, so that a reader of
// answers without a byte-order mark would take the file for UTF-8.
bool read_as_utf8(const char* text, std::size_t size) {
  return utf8_sequence_start(text, size) == utf8_start::well_formed;
}

void answer(const char* text) { answer(text, std::strlen(text)); }

// Answers a question for the file's name, behind prefix, which is ASCII.
void answer_name(const char* prefix) {
  const char* name = state.utf8 ? state.utf8_name : state.name;
  write_screen(prefix, std::strlen(prefix));
  write_screen(name, std::strlen(name));
  write_screen("\n", 1);
}

// The menu's choices.
constexpr char create_choice[] = "1";
constexpr char add_choice[] = "2";
constexpr char delete_choice[] = "3";
constexpr char exit_choice[] = "5";

// Writes the byte-order mark of answers in UTF-8, before the first answer.
void start_answers() {
  if (state.utf8) write_screen("\xef\xbb\xbf", 3);
}

// Answers Create's first questions.
void start_create() {
  start_answers();
  answer(create_choice);
  answer_name("");
}

// Answers Delete's and then Add's first questions: a file of conference
// blocks only is made again by Add, which starts where no file is.
void start_delete_and_add() {
  // Delete asks again for a name that reads as a number other than 0; the
  // same name behind "./" reads as none, if it still fits an answer.
  bool number = parse_number(state.name) != 0;
  if (number && std::strlen(state.name) + 2 > longest_answer) {
    state.delete_refused = true;
    return;
  }
  start_answers();
  answer(delete_choice);
  answer_name(number ? "./" : "");
  answer("Y");
  answer(add_choice);
  answer_name("");
  answer("Y");
}

// Answers what the file does without between the last key answered and
// key, not key itself: the empty answer that ends a list, and the empty
// answers of an optional line left out.
void answer_skipped(int key) {
  int from = state.position;
  if (from < 0 || config_format[from].occurs != key_occurs::any_number ||
      from == key) {
    ++from;
  }
  for (int i = from; i < key; ++i) {
    switch (config_format[i].occurs) {
      case key_occurs::any_number:
        answer("");
        break;
      case key_occurs::at_most_once:
        // An IMPORTTAG or EXPORTTAG left out takes two empty answers, its
        // tag letter and its tagline.
        if (config_format[i].form == value_form::tagline) answer("");
        answer("");
        break;
      case key_occurs::once:
        break;
    }
  }
}

// Answers a tag line's tag letter and tagline. A value that a tag letter may
// have made is split at its first ", ", otherwise it is the tagline alone.
void answer_tag_line(const char* value, std::size_t size) {
  const char* split = nullptr;
  for (std::size_t i = 0; i + 1 < size; ++i) {
    if (value[i] == tag_separator[0] && value[i + 1] == tag_separator[1]) {
      split = value + i;
      break;
    }
  }
  bool letter = split != nullptr && split > value && split + 2 < value + size;
  for (const char* at = value; letter && at < split; ++at) {
    if (*at >= 'a' && *at <= 'z') letter = false;
  }
  if (!letter) {
    answer("");
    answer(value, size);
    return;
  }
  answer(value, static_cast<std::size_t>(split - value));
  answer(split + 2, static_cast<std::size_t>(value + size - split - 2));
}

// Answers the packer question for a PACKER value: the first choice whose
// commands it is.
void answer_packer(const char* value, std::size_t size) {
  for (std::size_t i = 0; i < sizeof packer_values / sizeof *packer_values;
       ++i) {
    if (std::strlen(packer_values[i]) == size &&
        std::memcmp(packer_values[i], value, size) == 0) {
      char choice[2] = {static_cast<char>('1' + i), '\0'};
      answer(choice);
      return;
    }
  }
}

// Answers the question, or questions, of a setting's value.
void answer_value(const config_setting& setting) {
  switch (format_of(setting.key).form) {
    case value_form::wildcat:
      answer(setting.value + setting.size - 1, 1);
      return;
    case value_form::packer:
      answer_packer(setting.value, setting.size);
      return;
    case value_form::tagline:
      answer_tag_line(setting.value, setting.size);
      return;
    case value_form::text:
    case value_form::any_text:
    case value_form::yes_no:
    case value_form::number:
    case value_form::capitals:
      answer(setting.value, setting.size);
      return;
  }
}

// Answers the questions that make the dialogs write setting: first those of
// the command, at the first setting, and those of what the file does
// without before it.
void answer_setting(const config_setting& setting) {
  if (!state.started) {
    state.started = true;
    if (setting.key == key_id::system) {
      start_create();
    } else {
      start_delete_and_add();
    }
  }
  if (state.delete_refused) return;
  int key = static_cast<int>(setting.key);
  if (setting.key == key_id::conf) {
    // The end of the system section, or of the block before.
    if (state.position >= 0 &&
        state.position < static_cast<int>(first_block_key)) {
      answer_skipped(static_cast<int>(first_block_key));
    }
  } else {
    answer_skipped(key);
  }
  state.position = key;
  answer_value(setting);
}

// Chooses how the answers are written, once the file is found sound: in its
// own bytes, code page 437, unless their first bytes beyond ASCII begin a
// UTF-8 character, which would make a reader of answers without a
// byte-order mark take them for UTF-8; then in UTF-8 after a mark. On a
// terminal, which shows code page 437 as it is, always in the file's bytes.
// Returns the name's first byte beyond ASCII, or its NUL.
const char* first_high_byte(const char* name) {
  while (*name != '\0' && static_cast<unsigned char>(*name) < 0x80) ++name;
  return name;
}

void choose_encoding(const config_reading& found) {
  const char* high = first_high_byte(state.name);
  bool utf8 = *high != '\0'
                  ? read_as_utf8(high, std::strlen(high))
                  : found.first_high_size > 0 &&
                        read_as_utf8(found.first_high, found.first_high_size);
  if (utf8 && !system_output_is_terminal()) state.utf8 = true;
}

// Returns true when text can be typed as an answer: at most 79 characters,
// none of them a control character but tab.
bool is_answer(const char* text) {
  std::size_t size = std::strlen(text);
  if (size > longest_answer) return false;
  for (std::size_t i = 0; i < size; ++i) {
    auto byte = static_cast<unsigned char>(text[i]);
    if (is_control_byte(byte)) return false;
  }
  return true;
}

}  // namespace

int write_answers_for(const char* name) {
  if (!is_answer(name)) {
    write_error("zeph: ");
    write_error(name);
    write_error(
        ": the name cannot be typed as an answer: at most 79 "
        "characters, with no control character\n");
    return 1;
  }
  char utf8_name[3 * answer_capacity + 1];
  state =
      answers_state{name,  utf8_answer_name(name, utf8_name, sizeof utf8_name),
                    false, -1,
                    false, false};
  // A name whose bytes read as UTF-8 makes the answers UTF-8.
  const char* high = first_high_byte(name);
  if (state.utf8_name == nullptr && *high != '\0' &&
      read_as_utf8(high, std::strlen(high))) {
    write_error("zeph: ");
    write_error(name);
    write_error(
        ": the name cannot be typed as an answer: it reads as UTF-8 with a "
        "character that code page 437 lacks\n");
    return 1;
  }
  config_reading found =
      read_config_settings(name, choose_encoding, answer_setting);
  if (found.unreadable || found.errors) return 1;
  if (!state.started) {
    // An empty file: Add that adds nothing.
    start_delete_and_add();
  } else if (!state.delete_refused &&
             state.position < static_cast<int>(first_block_key)) {
    answer_skipped(static_cast<int>(first_block_key));
  }
  if (state.delete_refused) {
    write_error("zeph: ");
    write_error(name);
    write_error(
        ": the name cannot be typed as an answer: Delete takes a name that "
        "reads as a number behind ./, in at most 79 characters\n");
    return 1;
  }
  // The end of the conference loop, and Exit.
  answer("");
  answer(exit_choice);
  flush_screen();
  return 0;
}
