#include "dialogs/answers_for_file.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "config/diagnostics.h"
#include "config/settings_read.h"
#include "console/prompt.h"
#include "console/screen.h"
#include "dialogs/questions.h"
#include "files/file_name.h"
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
  // True when the answers are written in UTF-8.
  bool utf8;
  // What ends each answer's line.
  std::string_view line_end;
  // True when the answers in UTF-8 go after a byte-order mark.
  bool mark;
  // True when Delete, which the file needs, cannot be given the name: the
  // answers are then refused, and none is written.
  bool delete_refused;
  // True when the answers delete the file's lines before Add writes them
  // again, with no backup of them.
  bool delete_lines;
};

answers_state state;

// The label of each question, worked out once, at compile time: a long
// file has millions of answers.
struct label_table {
  std::string_view of[question_count];
};

constexpr label_table make_labels() {
  label_table table{};
  for (std::size_t i = 0; i < question_count; ++i) {
    table.of[i] = answer_label(question_prompts[i]);
  }
  return table;
}

constexpr label_table labels = make_labels();

// Writes the line that answers a question: its label, prefix (ASCII), the
// size bytes of text, in UTF-8 when encode says so, and the line end. Each
// goes straight to the screen's queue: a long file has millions of answers.
void write_answer(question asked, std::string_view prefix, const char* text,
                  std::size_t size, bool encode) {
  std::string_view label = labels.of[static_cast<std::size_t>(asked)];
  write_screen(label.data(), label.size());
  write_screen(prefix.data(), prefix.size());
  // Nearly every answer is ASCII, the same in UTF-8.
  if (encode && std::any_of(text, text + size, [](char c) {
        return static_cast<unsigned char>(c) >= 0x80;
      })) {
    char utf8[3 * answer_capacity];
    write_screen(utf8, encode_utf8(text, size, utf8));
  } else {
    write_screen(text, size);
  }
  write_screen(state.line_end.data(), state.line_end.size());
}

// Answers a question with the size bytes of text, code page 437.
void answer(question asked, const char* text, std::size_t size) {
  write_answer(asked, "", text, size, state.utf8);
}

void answer(question asked, std::string_view text) {
  answer(asked, text.data(), text.size());
}

// Answers a question for the file's name, behind prefix, which is ASCII.
void answer_name(question asked, std::string_view prefix) {
  const char* name = state.utf8 ? state.utf8_name : state.name;
  write_answer(asked, prefix, name, std::strlen(name), false);
}

// The menu's choices.
constexpr char create_choice[] = "1";
constexpr char add_choice[] = "2";
constexpr char delete_choice[] = "3";
constexpr char exit_choice[] = "5";

// Writes the byte-order mark of answers in UTF-8, before the first answer.
void start_answers() {
  if (state.mark) write_screen("\xef\xbb\xbf", 3);
}

// Answers Create's first questions.
void start_create() {
  start_answers();
  answer(question::menu_choice, create_choice);
  answer_name(question::file_name, "");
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
  answer(question::menu_choice, delete_choice);
  answer_name(question::delete_name, number ? "./" : "");
  answer(question::delete_confirmation, "Y");
  answer(question::menu_choice, add_choice);
  answer_name(question::file_name, "");
  answer(question::add_confirmation, "Y");
}

// Returns the question of the tag letter before the tagline of key, an
// IMPORTTAG or EXPORTTAG.
question tag_letter_question(key_id key) {
  return key == key_id::importtag ? question::import_tag_letter
                                  : question::export_tag_letter;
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
    auto skipped = static_cast<key_id>(i);
    switch (config_format[i].occurs) {
      case key_occurs::any_number:
        answer(question_of(skipped), "");
        break;
      case key_occurs::at_most_once:
        // An IMPORTTAG or EXPORTTAG left out takes two empty answers, its
        // tag letter and its tagline.
        if (config_format[i].form == value_form::tagline) {
          answer(tag_letter_question(skipped), "");
        }
        answer(question_of(skipped), "");
        break;
      case key_occurs::once:
        break;
    }
  }
}

// Answers a tag line's tag letter and tagline, of key. A value that a tag
// letter may have made is split at its first ", ", otherwise it is the
// tagline alone.
void answer_tag_line(key_id key, const char* value, std::size_t size) {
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
    answer(tag_letter_question(key), "");
    answer(question_of(key), value, size);
    return;
  }
  answer(tag_letter_question(key), value,
         static_cast<std::size_t>(split - value));
  answer(question_of(key), split + 2,
         static_cast<std::size_t>(value + size - split - 2));
}

// Answers the packer question for a PACKER value: the first choice whose
// commands it is.
void answer_packer(const char* value, std::size_t size) {
  for (std::size_t i = 0; i < sizeof packer_values / sizeof *packer_values;
       ++i) {
    if (std::strlen(packer_values[i]) == size &&
        std::memcmp(packer_values[i], value, size) == 0) {
      char choice = static_cast<char>('1' + i);
      answer(question::packer, &choice, 1);
      return;
    }
  }
}

// Answers the question, or questions, of a setting's value.
void answer_value(const config_setting& setting) {
  question asked = question_of(setting.key);
  switch (format_of(setting.key).form) {
    case value_form::wildcat:
      answer(asked, setting.value + setting.size - 1, 1);
      return;
    case value_form::packer:
      answer_packer(setting.value, setting.size);
      return;
    case value_form::tagline:
      answer_tag_line(setting.key, setting.value, setting.size);
      return;
    case value_form::text:
    case value_form::any_text:
    case value_form::yes_no:
    case value_form::number:
    case value_form::capitals:
      answer(asked, setting.value, setting.size);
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
      state.delete_lines = true;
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

// Returns the name's first byte beyond ASCII, or its NUL.
const char* first_high_byte(const char* name) {
  while (*name != '\0' && static_cast<unsigned char>(*name) < 0x80) ++name;
  return name;
}

// Chooses how the answers are written, once the file is found sound. On a
// terminal (a Windows console too), which shows code page 437 text as its
// characters, in the file's own bytes. Otherwise in UTF-8 wherever an
// answer in UTF-8 names the file, for the editors of today: on Windows
// after a byte-order mark and with CR LF line ends, as every Notepad reads
// a file and saves it back unchanged; on POSIX without a mark, which a
// reader of answers needs not, since the first character beyond ASCII
// shows UTF-8. Where only the name's own bytes name the file (a name on
// POSIX that is not UTF-8), in code page 437, whose first byte beyond
// ASCII, the name's, shows it so.
void choose_encoding(const config_reading& /*found*/) {
  if (screen_is_terminal()) return;
  bool windows = system_text_file_form() == text_file_form::windows;
  if (windows) state.line_end = "\r\n";
  if (state.utf8_name == nullptr) return;
  state.utf8 = true;
  state.mark = windows;
}

// Takes back the answers written so far for the file of that name, telling
// when standard output, a file, could not be cut back.
void take_back_answers(const char* name) {
  if (take_back_screen()) return;
  tell_file(name,
            "standard output could not be cut back: it holds a part of the "
            "answers");
}

}  // namespace

int write_answers_for(const char* name) {
  if (!is_answer_text(name, std::strlen(name))) {
    tell_file(name,
              "the name cannot be typed as an answer: at most 79 "
              "characters, with no control character");
    return 1;
  }
  char utf8_name[3 * answer_capacity + 1];
  state =
      answers_state{name,  utf8_answer_name(name, utf8_name, sizeof utf8_name),
                    false, -1,
                    false, "\n",
                    false, false,
                    false};
  // A name whose bytes read as UTF-8 makes the answers UTF-8: a reader of
  // answers without a byte-order mark takes a file whose first character
  // beyond ASCII is well-formed UTF-8 for UTF-8.
  const char* high = first_high_byte(name);
  if (state.utf8_name == nullptr && *high != '\0' &&
      utf8_sequence_start(high, std::strlen(high)) == utf8_start::well_formed) {
    tell_file(name,
              "the name cannot be typed as an answer: it reads as UTF-8 with a "
              "character that code page 437 lacks");
    return 1;
  }
  // All or nothing: answers of a file that changed while it was read, or
  // could not be read to its end, are taken back.
  mark_screen();
  config_reading found =
      read_config_settings(name, choose_encoding, answer_setting);
  if (found.unreadable || found.errors) {
    take_back_answers(name);
    return 1;
  }
  if (!state.started) {
    // An empty file: Add that adds nothing.
    start_delete_and_add();
  } else if (!state.delete_refused &&
             state.position < static_cast<int>(first_block_key)) {
    answer_skipped(static_cast<int>(first_block_key));
  }
  if (state.delete_refused) {
    tell_file(name,
              "the name cannot be typed as an answer: Delete takes a name that "
              "reads as a number behind ./, in at most 79 characters");
    take_back_answers(name);
    return 1;
  }
  // The end of the conference loop, and Exit.
  answer(question::conference_number, "");
  answer(question::menu_choice, exit_choice);
  flush_screen();
  // A full disk or a closed pipe: what reached standard output is a part of
  // the answers, which a replay without --strict would take for all of them.
  if (const char* reason = screen_write_error()) {
    write_error("zeph: write error: ");
    write_error(reason);
    write_error("\n");
    take_back_answers(name);
    return 1;
  }
  if (state.delete_lines) {
    // Unlike Create's, this replay keeps no backup: a slip in it after the
    // Delete loses the file.
    write_error("zeph: ");
    write_error(name);
    write_error(
        ": its answers delete the file before Add writes it again, and keep "
        "no backup of it: copy it first\n");
  }
  return 0;
}
