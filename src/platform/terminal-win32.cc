// The console on Windows, through the console API: the screen buffer is
// filled with spaces in the current colours and the cursor put home; the
// title's colour is the low four bits of the text attribute, the background
// (the high four) stays, and after the title the colours the console had at
// the start come back (terminal_modes-win32.cc keeps them), whatever the
// operator chose with "color". When standard output is not a console,
// nothing is done.
#include <windows.h>

#include "platform/terminal.h"
#include "platform/terminal_modes.h"

namespace {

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
  if (colour == text_colour::light_grey) {
    terminal_restore_colours();
    return;
  }
  SetConsoleTextAttribute(output,
                          static_cast<WORD>((info.wAttributes & 0xFFF0) |
                                            static_cast<WORD>(colour)));
}
