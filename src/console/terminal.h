// The terminal: the colour text console on which the title is shown, and the
// modes of the terminal that the operator types at. terminal-posix.cc and
// terminal-win32.cc implement it; testing/system_fake.cc stands in for both.
// Each call acts at once, around the screen's queue. The screen's calls do
// nothing when standard output is not a console, the modes' calls nothing
// when standard input is not one.
#ifndef ZEPH_CONSOLE_TERMINAL_H_
#define ZEPH_CONSOLE_TERMINAL_H_

// Colours of the 16-colour text palette that the program uses. light_grey
// stands for the console's own colour, whatever it is.
enum class text_colour { light_grey = 7, light_cyan = 11 };

// Clears the screen and puts the cursor at its top-left corner.
void terminal_clear_screen();

// Sets the colour of the text written after it; the background stays.
void terminal_set_colour(text_colour colour);

// Keeps the terminal's modes (on Windows, the console's input mode and its
// colours) as the program found them, for terminal_restore_modes. Called
// once, at the start.
void terminal_save_modes();

// Sets the modes the dialog needs, whatever a previous program left: lines
// read whole and edited by the terminal, Enter's carriage return taken as
// the line's end, the typing echoed, and Ctrl-C and Ctrl-Z as signals. Called
// at the start and again after a continue. Async-signal-safe on POSIX.
void terminal_set_dialog_modes();

// Puts back the modes that terminal_save_modes kept, at every end of the
// program and before a stop. Async-signal-safe on POSIX.
void terminal_restore_modes();

#endif  // ZEPH_CONSOLE_TERMINAL_H_
