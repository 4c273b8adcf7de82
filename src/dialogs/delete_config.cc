#include "dialogs/delete_config.h"

#include "console/pause.h"
#include "console/prompt.h"
#include "console/report.h"
#include "console/screen.h"
#include "dialogs/dialog_file.h"
#include "dialogs/file_name_completion.h"
#include "dialogs/questions.h"
#include "files/delete_file.h"

void delete_config() {
  // The confirmation reads into input_line, so the name needs its own room.
  answer_buffer name = {};
  // A name that reads as a number other than 0 is asked for again.
  while (prompt_input(prompt_of(question::delete_name), name,
                      prompt_mode::number, complete_file_name) != 0) {
    note_asked_again();
  }
  const file_name target = answered_file_name(name);
  if (ask_yes_no(prompt_of(question::delete_confirmation), input_line) != 'Y') {
    return;
  }
  switch (delete_file(target)) {
    case delete_result::deleted:
      return;
    case delete_result::not_found:
      tell_refusal("\a\n\tError: No such file or directory!\n");
      break;
    case delete_result::access_denied:
      tell_refusal("\a\n\tError: Permission denied!\n");
      break;
    case delete_result::other_failure:
      tell_refusal("\a\n\tError: Undefined\n");
      break;
  }
  pause_one_second();
}
