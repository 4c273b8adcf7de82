/*
 * Runs the delete dialogue: the name is asked for again until prompt_input returns 0, then one
 * yes/no question decides, and only 'Y' leads on to delete_file. Success ends without a message; a
 * failure prints the text for its class and then pauses.
 */
#include "files/delete_config.h"

#include "console/pause.h"
#include "console/prompt.h"
#include "console/screen.h"
#include "files/delete_file.h"

void delete_config() {
  // The confirmation reads into input_line, so the name needs its own room.
  answer_buffer name = {};
  while (prompt_input("\nName of Configuration file to DELETE: ", name,
                      prompt_mode::number) != 0) {
  }
  if (ask_yes_no("\nAre you sure you want to DELETE this file? ", input_line) !=
      'Y') {
    return;
  }
  switch (delete_file(name)) {
    case delete_result::deleted:
      return;
    case delete_result::not_found:
      write_text("\a\n\tError: No such file or directory!\n");
      break;
    case delete_result::access_denied:
      write_text("\a\n\tError: Permission denied!\n");
      break;
    case delete_result::other_failure:
      write_text("\a\n\tError: Undefined\n");
      break;
  }
  pause_one_second();
}
