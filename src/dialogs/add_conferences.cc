#include "dialogs/add_conferences.h"

#include "config/writer.h"
#include "console/prompt.h"
#include "dialogs/dialog_file.h"

void add_conferences(confirm mode) {
  if (mode == confirm::open_and_ask) {
    if (!open_config_file(open_mode::append)) return;
    // The file is already open, and made if it was missing: a no removes
    // the one it made.
    if (ask_yes_no("Are you sure you want to add to this file? {Y/N} ",
                   input_line) == 'N') {
      decline_config_file();
      return;
    }
    confirm_config_file();
  }
  for (;;) {
    std::size_t length = ask("\nLocal Conference Number (Enter exits): ");
    if (length == 0) break;
    put_block_start(key_conf, input_line, length);

    length = ask("\nHub Conference Number: ");
    put_setting(key_hubnum, input_line, length);

    ask_yes_no("\nAllow private messages? {Y/N}: ", input_line);
    put_setting(key_private, input_line);

    length = ask("\nConference TAG Letter: ");
    if (length > 0) {
      upper_case_letters(input_line);
      put_setting(key_tag, input_line, length);
    }

    length = ask("\nNextMsg Number (Default 1): ");
    if (length == 0) {
      put_setting(key_nextmsg, "1");
    } else {
      put_setting(key_nextmsg, input_line, length);
    }
  }
  finish_config_file();
}
