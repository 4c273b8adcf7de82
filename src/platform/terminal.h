// The colour text console on which the title is shown. terminal-posix.cc and
// terminal-win32.cc implement it; testing/system_fake.cc stands in for both.
// Each call acts at once, around the screen's queue, and does nothing when
// standard output is not a console.
#ifndef ZEPH_PLATFORM_TERMINAL_H_
#define ZEPH_PLATFORM_TERMINAL_H_

// Colours of the 16-colour text palette that the program uses. light_grey
// stands for the console's own colour, whatever it is.
enum class text_colour { light_grey = 7, light_cyan = 11 };

// Clears the screen and puts the cursor at its top-left corner.
void terminal_clear_screen();

// Sets the colour of the text written after it; the background stays.
void terminal_set_colour(text_colour colour);

#endif  // ZEPH_PLATFORM_TERMINAL_H_
