// The screen: standard output, queued, so that answers piped in meet large
// writes, and written out before the program waits, so that the operator
// always sees the whole question; and standard error.
#ifndef ZEPH_CONSOLE_SCREEN_H_
#define ZEPH_CONSOLE_SCREEN_H_

#include <cstddef>

#include "platform/terminal.h"

// Empties the queue. Called once when the program starts.
void start_screen();

// Queues text for standard output.
void write_text(const char* text);

// Queues size bytes of text for standard output.
void write_screen(const char* text, std::size_t size);

// Writes out what is queued. Ends the program when an interrupt arrives
// while it waits for standard output to take the text.
void flush_screen();

// Returns why a write of standard output failed, the first time one did in
// this run, or nullptr when none has: the screen goes on without it, but
// output that was asked for and not written is a failure.
const char* screen_write_error();

// Returns true when standard output is a terminal (on Windows, a
// console), which shows the code page 437 text as its own characters.
bool screen_is_terminal();

// Notes where standard output stands, so that what is written after it can
// be taken back (take_back_screen). Called before anything is queued.
void mark_screen();

// Takes back what was written to standard output since mark_screen, as far
// as it can be: the queue is dropped and, where standard output is a file,
// the file is cut back to where it stood. Where it is not (a pipe), what went
// out stays, as the queue last wrote it. Returns false when the file could
// not be cut.
bool take_back_screen();

// Writes text to standard error at once; what is queued stays queued.
void write_error(const char* text);

// Clears the screen, as far as standard output is a terminal.
void clear_screen();

// Sets the colour of the text written after it, as far as standard output
// is a terminal.
void set_text_colour(text_colour colour);

#endif  // ZEPH_CONSOLE_SCREEN_H_
