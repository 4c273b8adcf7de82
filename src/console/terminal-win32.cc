// The colour console on Windows, through the console API: the screen buffer
// is filled with spaces in the current colours and the cursor put home; the
// colour is the low four bits of the text attribute, the background (the
// high four) stays; the title goes out through WriteConsoleW, turned from
// code page 437 into UTF-16, so that « and » show whatever the console's own
// code page.
//
// When standard output is not a console, nothing but the plain text is
// written, in order with the rest of standard output.
#include <windows.h>

#include <cstring>

#include "console/system.h"
#include "console/terminal.h"

namespace {

constexpr UINT code_page_437 = 437;

// Returns the console screen buffer of standard output, or nullptr when
// standard output is not a console. Flushes standard output first, since the
// console is written around it.
HANDLE console(CONSOLE_SCREEN_BUFFER_INFO* info) {
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (!GetConsoleScreenBufferInfo(output, info)) return nullptr;
  system_flush_output();
  return output;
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
  FillConsoleOutputCharacterA(output, ' ', cells, home, &done);
  FillConsoleOutputAttribute(output, info.wAttributes, cells, home, &done);
  SetConsoleCursorPosition(output, home);
}

void terminal_set_colour(text_colour colour) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  HANDLE output = console(&info);
  if (output == nullptr) return;
  SetConsoleTextAttribute(output,
                          static_cast<WORD>((info.wAttributes & 0xFFF0) |
                                            static_cast<WORD>(colour)));
}

void terminal_write(const char* text) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  HANDLE output = console(&info);
  if (output == nullptr) {
    system_write_output(text, std::strlen(text));
    return;
  }
  wchar_t wide[256];
  int length = MultiByteToWideChar(
      code_page_437, 0, text, static_cast<int>(std::strlen(text)), wide,
      static_cast<int>(sizeof wide / sizeof *wide));
  DWORD done = 0;
  WriteConsoleW(output, wide, static_cast<DWORD>(length), &done, nullptr);
}
