// The console's modes on Windows: the input mode of a console on standard
// input, kept at the start and put back at the end (meanwhile whole lines,
// which the console edits and echoes, with Ctrl-C as an interrupt), and the
// colours of a console on standard output, which the title changes.
#include <windows.h>

#include "platform/terminal_modes.h"

namespace {

// The console's text attribute at the start, and whether it was read.
WORD saved_attributes = 0;
bool attributes_saved = false;
// The console's input mode at the start, and whether it was read.
DWORD saved_input_mode = 0;
bool input_mode_saved = false;

}  // namespace

void terminal_save_modes() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  attributes_saved =
      GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info) != 0;
  if (attributes_saved) saved_attributes = info.wAttributes;
  input_mode_saved =
      GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &saved_input_mode) != 0;
}

// The console edits the line itself: no key modes.
void terminal_choose_key_modes(bool) {}

void terminal_set_dialog_modes() {
  if (!input_mode_saved) return;
  SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE),
                 saved_input_mode | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                     ENABLE_PROCESSED_INPUT);
}

void terminal_restore_modes() {
  if (input_mode_saved) {
    SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), saved_input_mode);
  }
  terminal_restore_colours();
}

void terminal_restore_colours() {
  if (attributes_saved) {
    SetConsoleTextAttribute(GetStdHandle(STD_OUTPUT_HANDLE), saved_attributes);
  }
}
