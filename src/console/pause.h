// The one-second pause that follows the program's error messages.
#ifndef ZEPH_CONSOLE_PAUSE_H_
#define ZEPH_CONSOLE_PAUSE_H_

// Shows what is written so far and waits one second. An interrupt during the
// wait ends the program.
void pause_one_second();

#endif  // ZEPH_CONSOLE_PAUSE_H_
