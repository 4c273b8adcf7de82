/*
 * Picks what the program does from its command line and runs the menu. run_program parses the
 * arguments, gives a plain run to run_command_loop and passes the other actions to functions whose
 * result becomes the exit status. The loop needs the session started first; it shows the banner
 * once, then reads a choice, runs its dialog and asks again until Exit.
 */
#include "app/menu.h"

#include <cstdint>

#include "app/file_commands.h"
#include "app/session.h"
#include "console/pause.h"
#include "console/prompt.h"
#include "console/report.h"
#include "console/screen.h"
#include "dialogs/add_conferences.h"
#include "dialogs/create_config.h"
#include "dialogs/delete_config.h"
#include "dialogs/dialog_file.h"
#include "dialogs/questions.h"

namespace {

// 0xAE and 0xAF are the code page 437 bytes of the « and » characters.
constexpr char title[] =
    "                    \xae\xae\xae VOXA Configuration Maker v1.80 "
    "\xaf\xaf\xaf\r\n";

constexpr std::int16_t exit_choice = 5;

// Clears the screen and shows the title.
void show_banner() {
  clear_screen();
  write_text("\n\n\n");
  set_text_colour(text_colour::light_cyan);
  write_text(title);
  // The menu below sets no colour itself, so without this it would be light cyan like the title.
  set_text_colour(text_colour::light_grey);
  write_text("\r\n");
}

// Shows the menu and returns the operator's choice as a signed 16-bit number.
std::int16_t read_menu_choice() {
  write_text("\nAvailable Commands\n");
  write_text("\n\t[1] Create a Configuration File\n");
  write_text("\t[2] Add Conferences to Existing Configuration File\n");
  write_text("\t[3] Delete a Configuration File\n");
  write_text("\t[5] Exit ZEPH\n");
  // Only the low 16 bits count: 65541 is 65536 + 5 and so exits, while 65540 becomes 4 and is
  // refused.
  return low_16_bits(prompt_input(prompt_of(question::menu_choice), input_line,
                                  prompt_mode::number));
}

}  // namespace

int run_command_loop(const program_options& options) {
  start_session(options.encoding, options.strict);
  show_banner();
  for (;;) {
    std::int16_t choice = read_menu_choice();
    if (choice == exit_choice) break;
    if (choice < 1 || choice > 3) {
      tell_refusal("\n\t\aInvalid Choice!\n");
      pause_one_second();
      continue;
    }
    // Marks the span in which the end of input falls inside a command, which gives status 1
    // instead of the menu's 0.
    set_command_running(true);
    if (choice == 1) {
      create_config();
    } else if (choice == 2) {
      add_conferences(confirm::open_and_ask);
    } else {
      delete_config();
    }
    set_command_running(false);
  }
  return end_session_at_exit();
}

int run_program(int argc, const char* const* argv) {
  program_options options = parse_options(argc, argv);
  if (options.action == option_action::run) return run_command_loop(options);
  start_output();
  if (options.action == option_action::check) {
    return check_files(options);
  }
  if (options.action == option_action::answers) {
    return answer_file(options);
  }
  return answer_options(options);
}
