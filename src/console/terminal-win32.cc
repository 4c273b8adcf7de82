// The console on Windows, through the console API: the screen buffer is
// filled with spaces in the current colours and the cursor put home; the
// title's colour is the low four bits of the text attribute, the background
// (the high four) stays, and the colours the console had at the start come
// back after the title and at the end, whatever the operator chose with
// "color". When standard output is not a console, nothing is done.
//
// The input mode of a console on standard input is kept at the start and put
// back at the end; the dialog reads whole lines that the console edits and
// echoes, with Ctrl-C as an interrupt.
#include <windows.h>

#include "console/terminal.h"

namespace {

// The console's text attribute at the start, and whether it was read.
WORD saved_attributes = 0;
bool attributes_saved = false;
// The console's input mode at the start, and whether it was read.
DWORD saved_input_mode = 0;
bool input_mode_saved = false;

// Returns the console screen buffer of standard output, or nullptr when
// standard output is not a console.
HANDLE console(CONSOLE_SCREEN_BUFFER_INFO* info) {
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  return GetConsoleScreenBufferInfo(output, info) ? output : nullptr;
}

}  // namespace

void terminal_clear_screen() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  HANDLE output = console(&info);
  if (output == nullptr) return;
  DWORD cells =
      static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  COORD home = {0, 0};
  DWORD done = 0;
  FillConsoleOutputCharacterW(output, L' ', cells, home, &done);
  FillConsoleOutputAttribute(output, info.wAttributes, cells, home, &done);
  SetConsoleCursorPosition(output, home);
}

void terminal_set_colour(text_colour colour) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  HANDLE output = console(&info);
  if (output == nullptr) return;
  if (colour == text_colour::light_grey && attributes_saved) {
    SetConsoleTextAttribute(output, saved_attributes);
    return;
  }
  SetConsoleTextAttribute(output,
                          static_cast<WORD>((info.wAttributes & 0xFFF0) |
                                            static_cast<WORD>(colour)));
}

void terminal_save_modes() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  attributes_saved = console(&info) != nullptr;
  if (attributes_saved) saved_attributes = info.wAttributes;
  input_mode_saved =
      GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &saved_input_mode) != 0;
}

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
  CONSOLE_SCREEN_BUFFER_INFO info;
  HANDLE output = console(&info);
  if (output != nullptr && attributes_saved) {
    SetConsoleTextAttribute(output, saved_attributes);
  }
}
