// What the program writes to the screen, as the tests expect it.
#ifndef ZEPH_TESTING_SCREENS_H_
#define ZEPH_TESTING_SCREENS_H_

#include <string>

// The title line, with « and » as their code page 437 bytes.
inline const std::string expected_title =
    "                    \xae\xae\xae VOXA Configuration Maker v1.80 "
    "\xaf\xaf\xaf\r\n";

// The banner as the fake console shows it, which marks where the screen is
// cleared and the colour set.
inline const std::string expected_fake_banner =
    "{clear}\n\n\n{colour 11}" + expected_title + "{colour 7}\r\n";

// The menu and its question, as shown before each choice.
inline const std::string expected_menu =
    "\nAvailable Commands\n"
    "\n\t[1] Create a Configuration File\n"
    "\t[2] Add Conferences to Existing Configuration File\n"
    "\t[3] Delete a Configuration File\n"
    "\t[5] Exit ZEPH\n"
    "\nEnter Choice: ";

// What the test builds write where the program pauses.
inline const std::string expected_pause = "{pause}";

// The answer to a choice that is not on the menu, with its pause.
inline const std::string expected_invalid_choice =
    "\n\t\aInvalid Choice!\n" + expected_pause;

// What standard error says when the input ends inside a command's dialog.
inline const std::string expected_ended_early =
    "zeph: input ended before the dialog was complete\n";

#endif  // ZEPH_TESTING_SCREENS_H_
