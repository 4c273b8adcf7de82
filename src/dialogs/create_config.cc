#include "dialogs/create_config.h"

#include <charconv>
#include <cstdint>
#include <cstring>

#include "config/writer.h"
#include "console/pause.h"
#include "console/prompt.h"
#include "console/report.h"
#include "console/screen.h"
#include "dialogs/add_conferences.h"
#include "dialogs/dialog_file.h"
#include "dialogs/questions.h"
#include "text/append.h"

namespace {

// A longer tag letter answer, with its ", ", would leave no room for a
// tagline on the IMPORTTAG or EXPORTTAG line.
constexpr std::size_t longest_tag_letter = longest_tag_line - key_size - 3;

// Asks the question until the answer is not empty; the answer is in
// input_line. Returns its length.
std::size_t ask_until_answered(question asked) {
  for (;;) {
    std::size_t length = ask(prompt_of(asked));
    if (length != 0) return length;
    note_asked_again();
  }
}

void ask_setting(question asked, const config_key& key) {
  std::size_t length = ask_until_answered(asked);
  put_setting(key, input_line, length);
}

void ask_yes_no_setting(question asked, const config_key& key) {
  put_setting(key, ask_yes_no(prompt_of(asked), input_line) == 'Y' ? "Y" : "N");
}

// Asks the question again and again, writing a line for each answer, until
// the answer is empty.
void ask_entries(question asked, const config_key& key) {
  for (;;) {
    std::size_t length = ask(prompt_of(asked));
    if (length == 0) return;
    put_setting(key, input_line, length);
  }
}

// Asks the question, after a line break, until the answer has at most
// longest characters; tells the operator of each longer one with told and
// the limit.
void ask_at_most(question asked, std::size_t longest, const char* told) {
  for (;;) {
    write_text("\n");
    ask(prompt_of(asked));
    if (std::strlen(input_line) <= longest) return;
    char message[80] = "";
    append_text(message, told);
    append_number(message, longest);
    // A one-letter tag before a tagline leaves room for one character.
    append_text(message, longest == 1 ? " character.\n" : " characters.\n");
    tell_refusal(message);
  }
}

// One tag exchange: the tag letter's question and the tagline's, and key,
// that of the line it writes.
void ask_tag_line(question letter, question tagline, const config_key& key) {
  // The line's value, which with the key holds at most longest_tag_line
  // characters. Answers that would not fit are refused, never cut.
  char value[longest_tag_line - key_size + 1] = "";

  ask_at_most(letter, longest_tag_letter, "\a\tTAG Letter too long! At most ");
  if (input_line[0] != '\0') {
    append_text(value, input_line);
    append_text(value, ", ");
    upper_case_letters(value);
  }

  ask_at_most(tagline, longest_tag_line - key_size - std::strlen(value),
              "\a\tTagline too long! At most ");
  if (input_line[0] == '\0') return;
  append_text(value, input_line);
  put_setting(key, value);
}

// Asks the packer until the choice is 1 to 5 and writes its PACKER line.
void choose_packer() {
  for (;;) {
    std::int16_t choice = low_16_bits(prompt_input(
        prompt_of(question::packer), input_line, prompt_mode::number));
    if (choice >= 1 && choice <= 5) {
      put_setting(key_packer, packer_values[choice - 1]);
      return;
    }
    tell_refusal("\n\t\aInvalid Choice!\n");
    pause_one_second();
  }
}

// Asks the TCAN, PRIVNAME and TRANSLATE entries, each list until an empty
// answer, and writes a line for each entry.
void ask_repeated_entries() {
  ask_entries(question::tcan, key_tcan);
  ask_entries(question::privname, key_privname);
  ask_entries(question::translate, key_translate);
}

// Asks the import and then the export tag letter and tagline, and writes the
// IMPORTTAG and EXPORTTAG lines of those with a tagline.
void ask_tag_lines() {
  ask_tag_line(question::import_tag_letter, question::import_tagline,
               key_importtag);
  ask_tag_line(question::export_tag_letter, question::export_tagline,
               key_exporttag);
}

}  // namespace

void create_config() {
  if (!open_config_file(open_mode::write)) return;

  std::int16_t version = 0;
  for (;;) {
    version = low_16_bits(prompt_input(prompt_of(question::version), input_line,
                                       prompt_mode::number));
    if (version == 2 || version == 3) break;
    note_asked_again();
  }
  put_setting(key_system, version == 2 ? "WILDCAT2" : "WILDCAT3");

  ask_setting(question::work, key_work);
  ask_setting(question::qwkdir, key_qwkdir);
  ask_setting(question::repdir, key_repdir);
  choose_packer();
  ask_yes_no_setting(question::append, key_append);
  ask_yes_no_setting(question::atfilter, key_atfilter);
  ask_yes_no_setting(question::verbose, key_verbose);
  ask_repeated_entries();
  ask_setting(question::locsysop, key_locsysop);
  ask_setting(question::hubsysop, key_hubsysop);
  ask_tag_lines();
  ask_setting(question::logfile, key_logfile);

  // The limit keeps all 32 bits, a negative number included.
  char limit[16] = "";
  std::int32_t bytes = prompt_input(prompt_of(question::attlimit), input_line,
                                    prompt_mode::number);
  *std::to_chars(limit, limit + sizeof limit - 1, bytes).ptr = '\0';
  put_setting(key_attlimit, limit);

  ask(prompt_of(question::ttag));
  if (input_line[0] != '\0') {
    upper_case_letters(input_line);
    put_setting(key_ttag, input_line);
  }

  add_conferences(confirm::file_already_open);
}
