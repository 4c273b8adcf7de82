#include "dialogs/create_config.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "config/writer.h"
#include "console/pause.h"
#include "console/prompt.h"
#include "console/report.h"
#include "console/screen.h"
#include "dialogs/add_conferences.h"
#include "dialogs/dialog_file.h"

namespace {

// A longer tag letter answer, with its ", ", would leave no room for a
// tagline on the IMPORTTAG or EXPORTTAG line.
constexpr std::size_t longest_tag_letter = longest_tag_line - key_size - 3;

// Asks prompt until the answer is not empty; the answer is in input_line.
// Returns its length.
std::size_t ask_until_answered(std::string_view prompt) {
  for (;;) {
    std::size_t length = ask(prompt);
    if (length != 0) return length;
    note_asked_again();
  }
}

void ask_setting(std::string_view prompt, const config_key& key) {
  std::size_t length = ask_until_answered(prompt);
  put_setting(key, input_line, length);
}

void ask_yes_no_setting(std::string_view prompt, const config_key& key) {
  put_setting(key, ask_yes_no(prompt, input_line) == 'Y' ? "Y" : "N");
}

// Asks prompt again and again, writing a line for each answer, until the
// answer is empty.
void ask_entries(std::string_view prompt, const config_key& key) {
  for (;;) {
    std::size_t length = ask(prompt);
    if (length == 0) return;
    put_setting(key, input_line, length);
  }
}

// Appends text to area as far as it fits with its terminating NUL.
template <std::size_t size>
void append_text(char (&area)[size], const char* text) {
  std::size_t used = std::strlen(area);
  std::size_t room = size - 1 - used;
  const void* end = std::memchr(text, '\0', room);
  std::size_t count =
      end ? static_cast<std::size_t>(static_cast<const char*>(end) - text)
          : room;
  std::memcpy(area + used, text, count);
  area[used + count] = '\0';
}

// Asks prompt, after a line break, until the answer has at most longest
// characters; tells the operator of each longer one with told and the limit.
void ask_at_most(std::string_view prompt, std::size_t longest,
                 const char* told) {
  for (;;) {
    write_text("\n");
    ask(prompt);
    if (std::strlen(input_line) <= longest) return;
    char message[80] = "";
    append_text(message, told);
    char limit[8] = "";
    *std::to_chars(limit, limit + sizeof limit - 1, longest).ptr = '\0';
    append_text(message, limit);
    // A one-letter tag before a tagline leaves room for one character.
    append_text(message, longest == 1 ? " character.\n" : " characters.\n");
    tell_refusal(message);
  }
}

// One tag exchange; word is "Import " or "Export ", with its space, and key
// that of the line it writes.
void ask_tag_line(const char* word, const config_key& key) {
  // The prompt being built, and the line's value, which with the key holds
  // at most longest_tag_line characters. Answers that would not fit are
  // refused, never cut.
  char prompt[30] = "";
  char value[longest_tag_line - key_size + 1] = "";

  append_text(prompt, word);
  append_text(prompt, "TAG Letter: ");
  ask_at_most(prompt, longest_tag_letter, "\a\tTAG Letter too long! At most ");
  if (input_line[0] != '\0') {
    append_text(value, input_line);
    append_text(value, ", ");
    upper_case_letters(value);
  }

  prompt[0] = '\0';
  append_text(prompt, word);
  append_text(prompt, "Tagline: \n");
  ask_at_most(prompt, longest_tag_line - key_size - std::strlen(value),
              "\a\tTagline too long! At most ");
  if (input_line[0] == '\0') return;
  append_text(value, input_line);
  put_setting(key, value);
}

// Asks the packer until the choice is 1 to 5 and writes its PACKER line.
void choose_packer() {
  for (;;) {
    std::int16_t choice = low_16_bits(prompt_input(
        "\nPacker/Unpacker {1-ZIP 1.10 2-ZIP 2.x 3-ARJ 4-LZH 5-PAK}: ",
        input_line, prompt_mode::number));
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
  ask_entries("\nTCAN: ", key_tcan);
  ask_entries("\nPrivate Name: ", key_privname);
  ask_entries("\nTranslate: ", key_translate);
}

// Asks the import and then the export tag letter and tagline, and writes the
// IMPORTTAG and EXPORTTAG lines of those with a tagline.
void ask_tag_lines() {
  ask_tag_line("Import ", key_importtag);
  ask_tag_line("Export ", key_exporttag);
}

}  // namespace

void create_config() {
  if (!open_config_file(open_mode::write)) return;

  std::int16_t version = 0;
  for (;;) {
    version = low_16_bits(prompt_input(
        "\nWildcat! Version # {2 or 3}: ", input_line, prompt_mode::number));
    if (version == 2 || version == 3) break;
    note_asked_again();
  }
  put_setting(key_system, version == 2 ? "WILDCAT2" : "WILDCAT3");

  ask_setting("\nWork Directory: ", key_work);
  ask_setting("\nQWK Directory: ", key_qwkdir);
  ask_setting("\nREP Directory: ", key_repdir);
  choose_packer();
  ask_yes_no_setting("\nAppend replies to REP file if file exists? {Y/N}: ",
                     key_append);
  ask_yes_no_setting("\nATFilter? {Y/N}: ", key_atfilter);
  ask_yes_no_setting("\nVerbose? {Y/N}: ", key_verbose);
  ask_repeated_entries();
  ask_setting("\nLocal SysOp: ", key_locsysop);
  ask_setting("\nHub SysOp: ", key_hubsysop);
  ask_tag_lines();
  ask_setting("\nLog File: ", key_logfile);

  // The limit keeps all 32 bits, a negative number included.
  char limit[16] = "";
  std::int32_t bytes =
      prompt_input("\nFile Attachment Size Limit in Bytes: ", input_line,
                   prompt_mode::number);
  *std::to_chars(limit, limit + sizeof limit - 1, bytes).ptr = '\0';
  put_setting(key_attlimit, limit);

  ask("\nTTAG {Y or N or Enter alone to skip}: ");
  if (input_line[0] != '\0') {
    upper_case_letters(input_line);
    put_setting(key_ttag, input_line);
  }

  add_conferences(confirm::file_already_open);
}
