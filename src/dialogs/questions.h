// Every question that the menu and the dialogs ask, by the prompt that asks
// it, in one table: the dialogs ask them from here, and --answers writes
// each answer behind the label of its question (console/prompt.h's
// answer_label), which a labelled answer file must carry. The console
// learns the prompts only as it is asked them and from this table, which
// the session hands down at its start.
#ifndef ZEPH_DIALOGS_QUESTIONS_H_
#define ZEPH_DIALOGS_QUESTIONS_H_

#include <cstddef>
#include <string_view>

#include "config/format.h"
#include "console/prompt.h"

// The questions, in the order of question_prompts.
enum class question : unsigned char {
  menu_choice,
  file_name,
  add_confirmation,
  delete_name,
  delete_confirmation,
  version,
  work,
  qwkdir,
  repdir,
  packer,
  append,
  atfilter,
  verbose,
  tcan,
  privname,
  translate,
  locsysop,
  hubsysop,
  import_tag_letter,
  import_tagline,
  export_tag_letter,
  export_tagline,
  logfile,
  attlimit,
  ttag,
  conference_number,
  hub_conference_number,
  private_messages,
  conference_tag,
  next_message,
};

// The prompt of each question, in the order of question. The line breaks
// around a prompt are the screen's; its label is what lies between them.
inline constexpr std::string_view question_prompts[] = {
    "\nEnter Choice: ",
    "\nName of Configuration File: ",
    "Are you sure you want to add to this file? {Y/N} ",
    "\nName of Configuration file to DELETE: ",
    "\nAre you sure you want to DELETE this file? ",
    "\nWildcat! Version # {2 or 3}: ",
    "\nWork Directory: ",
    "\nQWK Directory: ",
    "\nREP Directory: ",
    "\nPacker/Unpacker {1-ZIP 1.10 2-ZIP 2.x 3-ARJ 4-LZH 5-PAK}: ",
    "\nAppend replies to REP file if file exists? {Y/N}: ",
    "\nATFilter? {Y/N}: ",
    "\nVerbose? {Y/N}: ",
    "\nTCAN: ",
    "\nPrivate Name: ",
    "\nTranslate: ",
    "\nLocal SysOp: ",
    "\nHub SysOp: ",
    "Import TAG Letter: ",
    "Import Tagline: \n",
    "Export TAG Letter: ",
    "Export Tagline: \n",
    "\nLog File: ",
    "\nFile Attachment Size Limit in Bytes: ",
    "\nTTAG {Y or N or Enter alone to skip}: ",
    "\nLocal Conference Number (Enter exits): ",
    "\nHub Conference Number: ",
    "\nAllow private messages? {Y/N}: ",
    "\nConference TAG Letter: ",
    "\nNextMsg Number (Default 1): ",
};

constexpr std::size_t question_count =
    sizeof question_prompts / sizeof *question_prompts;
static_assert(question_count ==
                  static_cast<std::size_t>(question::next_message) + 1,
              "a prompt for every question");

// Returns the prompt of a question.
constexpr std::string_view prompt_of(question asked) {
  return question_prompts[static_cast<std::size_t>(asked)];
}

// Returns the label of a question: its prompt without the line breaks and
// tabs around it.
constexpr std::string_view label_of(question asked) {
  return answer_label(prompt_of(asked));
}

// Returns true when every label fits what a labelled answer line may carry
// before its answer, and no label, less its trailing spaces, is empty.
constexpr bool labels_fit() {
  for (std::string_view prompt : question_prompts) {
    std::string_view label = answer_label(prompt);
    if (label.size() > longest_label || trimmed_label(label).empty()) {
      return false;
    }
  }
  return true;
}
static_assert(labels_fit(), "every label can be read back");

// The question whose answer is the value of each key, in the order of
// key_id; an IMPORTTAG or EXPORTTAG value is its tagline's answer, after its
// tag letter's.
inline constexpr question key_questions[] = {
    question::version,
    question::work,
    question::qwkdir,
    question::repdir,
    question::packer,
    question::append,
    question::atfilter,
    question::verbose,
    question::tcan,
    question::privname,
    question::translate,
    question::locsysop,
    question::hubsysop,
    question::import_tagline,
    question::export_tagline,
    question::logfile,
    question::attlimit,
    question::ttag,
    question::conference_number,
    question::hub_conference_number,
    question::private_messages,
    question::conference_tag,
    question::next_message,
};
static_assert(sizeof key_questions / sizeof *key_questions == key_count,
              "a question for every key");

// Returns the question whose answer is key's value.
constexpr question question_of(key_id key) {
  return key_questions[static_cast<std::size_t>(key)];
}

#endif  // ZEPH_DIALOGS_QUESTIONS_H_
