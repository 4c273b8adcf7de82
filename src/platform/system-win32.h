// What the other Windows platform files share of system-win32.cc: blocking
// calls that the console's control handler cancels when an interrupt
// arrives. Only platform files include it.
#ifndef ZEPH_PLATFORM_SYSTEM_WIN32_H_
#define ZEPH_PLATFORM_SYSTEM_WIN32_H_

// Marks the start of a call that may block, so that an interrupt cancels
// it. Returns false, marking nothing, when an interrupt has already arrived.
bool begin_blocking_call();

// Marks the end of that call.
void end_blocking_call();

#endif  // ZEPH_PLATFORM_SYSTEM_WIN32_H_
