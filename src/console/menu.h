// The program's entry: the title banner, the command menu and its loop.
#ifndef ZEPH_CONSOLE_MENU_H_
#define ZEPH_CONSOLE_MENU_H_

#include <cstdint>

// Clears the screen and shows the title.
void show_banner();

// Shows the menu and returns the operator's choice as a signed 16-bit number.
std::int16_t read_menu_choice();

// Runs the program: the banner once, then commands until the operator
// chooses Exit. Returns the exit status, 0.
int run_command_loop();

#endif  // ZEPH_CONSOLE_MENU_H_
