// The modes of the terminal that the operator types at, kept as a previous
// program left them and set to what the dialog needs. terminal_modes-posix.cc
// and terminal_modes-win32.cc implement it with raw calls alone, for the
// application and the signal handlers alike; testing/system_fake.cc stands
// in for both. Each call does nothing when standard input is not a terminal.
#ifndef ZEPH_PLATFORM_TERMINAL_MODES_H_
#define ZEPH_PLATFORM_TERMINAL_MODES_H_

// Keeps the terminal's modes (on Windows, the console's input mode and its
// colours) as the program found them, for terminal_restore_modes. Called
// once, at the start.
void terminal_save_modes();

// Has the dialog's modes hand each key over as it comes, unechoed, when keys
// is true: the program edits the line itself. Called by system_start,
// before the modes are first set.
void terminal_choose_key_modes(bool keys);

// Sets the modes the dialog needs, whatever a previous program left, Ctrl-C
// and Ctrl-Z as signals in both: where the program edits the line
// (terminal_choose_key_modes), each key handed over as it comes and nothing
// echoed; elsewhere lines read whole and edited by the terminal, Enter's
// carriage return taken as the line's end, the typing echoed. Called at the
// start and again after a continue. Async-signal-safe on POSIX.
void terminal_set_dialog_modes();

// Puts back the modes that terminal_save_modes kept, at every end of the
// program and before a stop. Async-signal-safe on POSIX.
void terminal_restore_modes();

// Puts back the console's colours that terminal_save_modes kept, on Windows,
// where the title's colour is set through the console; on POSIX the
// terminal's own colour is a control sequence of its own, and this does
// nothing.
void terminal_restore_colours();

#endif  // ZEPH_PLATFORM_TERMINAL_MODES_H_
