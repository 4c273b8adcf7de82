// What the other Windows platform files share of system-win32.cc: blocking
// calls that the console's control handler cancels when an interrupt
// arrives, and the words of a system error. Only platform files include it.
#ifndef ZEPH_PLATFORM_SYSTEM_WIN32_H_
#define ZEPH_PLATFORM_SYSTEM_WIN32_H_

// Marks the start of a call that may block, so that an interrupt cancels
// it. Returns false, marking nothing, when an interrupt has already arrived.
bool begin_blocking_call();

// Marks the end of that call.
void end_blocking_call();

// Returns the words of the system error error (GetLastError()), as strerror
// gives them, without a line end or a full stop, written into text.
const char* error_in_words(unsigned long error, char (&text)[256]);

#endif  // ZEPH_PLATFORM_SYSTEM_WIN32_H_
