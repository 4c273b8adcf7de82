#include "dialogs/add_conferences.h"

#include "config/writer.h"
#include "console/prompt.h"
#include "dialogs/dialog_file.h"
#include "dialogs/questions.h"

void add_conferences(confirm mode) {
  if (mode == confirm::open_and_ask) {
    if (!open_config_file(open_mode::append)) return;
    // The file is already open, and made if it was missing: a no removes
    // the one it made.
    if (ask_yes_no(prompt_of(question::add_confirmation), input_line) == 'N') {
      decline_config_file();
      return;
    }
    confirm_config_file();
  }
  for (;;) {
    std::size_t length = ask(prompt_of(question::conference_number));
    if (length == 0) break;
    put_block_start(key_conf, input_line, length);

    length = ask(prompt_of(question::hub_conference_number));
    put_setting(key_hubnum, input_line, length);

    // The answer is now exactly "Y" or "N": a block comes a million times
    // in a long answer file, and its values' lengths are not measured.
    ask_yes_no(prompt_of(question::private_messages), input_line);
    put_setting(key_private, input_line, 1);

    length = ask(prompt_of(question::conference_tag));
    if (length > 0) {
      upper_case_letters(input_line);
      put_setting(key_tag, input_line, length);
    }

    length = ask(prompt_of(question::next_message));
    if (length == 0) {
      put_setting(key_nextmsg, "1", 1);
    } else {
      put_setting(key_nextmsg, input_line, length);
    }
  }
  finish_config_file();
}
