#include "config/add_conferences.h"

#include "config/config_file.h"
#include "config/dialog_file.h"
#include "console/pause.h"
#include "console/prompt.h"
#include "console/report.h"
#include "console/screen.h"

namespace {

// Closes config_file; tells the operator when its lines could not all be
// written, which would otherwise go unnoticed.
void finish_config_file() {
  if (close_config_file()) return;
  tell_refusal("\n\t\aError: Can't write file!\n");
  pause_one_second();
}

}  // namespace

void add_conferences(confirm mode) {
  if (mode == confirm::yes) {
    if (!open_config_file(open_mode::append)) return;
    // The file is already open, so a new one stays behind, empty, on a no.
    if (ask_yes_no("Are you sure you want to add to this file? {Y/N} ",
                   input_line) == 'N') {
      finish_config_file();
      return;
    }
  }
  for (;;) {
    std::size_t length = ask("\nLocal Conference Number (Enter exits): ");
    if (length == 0) break;
    // The empty line before CONF also completes a last line that an existing
    // file left without its line end.
    write_config_line("");
    write_config_value(key_conf, input_line, length);

    length = ask("\nHub Conference Number: ");
    write_config_value(key_hubnum, input_line, length);

    ask_yes_no("\nAllow private messages? {Y/N}: ", input_line);
    write_config_setting(key_private, input_line);

    length = ask("\nConference TAG Letter: ");
    if (length > 0) {
      upper_case_letters(input_line);
      write_config_value(key_tag, input_line, length);
    }

    length = ask("\nNextMsg Number (Default 1): ");
    if (length == 0) {
      write_config_setting(key_nextmsg, "1");
    } else {
      write_config_value(key_nextmsg, input_line, length);
    }
  }
  finish_config_file();
}
