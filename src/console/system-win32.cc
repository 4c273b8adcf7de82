// Standard input and output, the wait and interrupts on Windows.
//
// Standard input and output are read and written with ReadFile and
// WriteFile, below the C runtime, so no text-mode translation ever touches
// them: "\n" is one line feed, and CR LF lines and the Ctrl-Z byte reach the
// reader exactly as on POSIX.
//
// Ctrl-C, Ctrl-Break and the console's close arrive on a thread of their own
// (the console control handler). It records the interrupt, sets an event that
// ends the pause, and cancels the main thread's read for as long as the main
// thread is reading; the main thread then ends the program.
#include <windows.h>

#include <cstring>

#include "console/system.h"

namespace {

// Output queued for standard output: written out when it is full, before the
// program waits, and at the end, so that answers piped in meet large writes.
char output_queue[1 << 16];
// Bytes of output_queue in use.
std::size_t output_used = 0;
// The main thread, whose blocked read the control handler cancels.
HANDLE main_thread = nullptr;
// Set by the control handler; ends the pause early.
HANDLE interrupt_event = nullptr;
// 1 once an interrupt arrived.
volatile LONG interrupted = 0;
// 1 while the main thread is inside ReadFile on standard input.
volatile LONG reading = 0;

// The status of a program that Ctrl-C ended: what the console gives one that
// does not handle it.
constexpr UINT interrupted_status = 0xC000013AU;

BOOL WINAPI on_console_control(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT &&
      event != CTRL_CLOSE_EVENT) {
    return FALSE;
  }
  InterlockedExchange(&interrupted, 1);
  SetEvent(interrupt_event);
  // Repeated, because the read may begin just after a cancel.
  while (InterlockedCompareExchange(&reading, 0, 0) == 1) {
    CancelSynchronousIo(main_thread);
    Sleep(10);
  }
  // The main thread ends the process once the open file is closed; returning
  // would let the console end it first.
  Sleep(INFINITE);
  return TRUE;
}

bool interrupt_arrived() {
  return InterlockedCompareExchange(&interrupted, 0, 0) == 1;
}

void write_all(HANDLE handle, const char* data, std::size_t size) {
  while (size > 0) {
    DWORD chunk = size > 0x10000000 ? 0x10000000 : static_cast<DWORD>(size);
    DWORD written = 0;
    // Nobody can be told that standard output failed; the dialog goes on.
    if (!WriteFile(handle, data, chunk, &written, nullptr) || written == 0) {
      return;
    }
    data += written;
    size -= written;
  }
}

// Returns true when a read of standard input would have to wait.
bool read_would_wait(HANDLE input) {
  switch (GetFileType(input)) {
    case FILE_TYPE_PIPE: {
      DWORD available = 0;
      // When the pipe cannot tell (Wine's pipes from POSIX programs cannot),
      // the read may wait.
      return !PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr) ||
             available == 0;
    }
    case FILE_TYPE_DISK:
      return false;
    default:  // the console, where the operator types
      return true;
  }
}

}  // namespace

void system_start() {
  output_used = 0;
  InterlockedExchange(&interrupted, 0);
  if (interrupt_event == nullptr) {
    interrupt_event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(),
                    GetCurrentProcess(), &main_thread, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    SetConsoleCtrlHandler(on_console_control, TRUE);
  }
}

long system_read_input(char* buffer, std::size_t capacity) {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  // The operator must see the whole question before we wait for the answer.
  if (read_would_wait(input)) system_flush_output();
  DWORD limit =
      capacity > 0x10000000 ? 0x10000000 : static_cast<DWORD>(capacity);
  for (;;) {
    if (interrupt_arrived()) return -1;
    DWORD count = 0;
    InterlockedExchange(&reading, 1);
    BOOL read = ReadFile(input, buffer, limit, &count, nullptr);
    DWORD error = read ? ERROR_SUCCESS : GetLastError();
    InterlockedExchange(&reading, 0);
    if (read && count > 0) return static_cast<long>(count);
    // Ctrl-C makes a console read return nothing, just before the handler
    // runs on its own thread: give it a moment before calling this the end.
    if (GetFileType(input) == FILE_TYPE_CHAR) {
      WaitForSingleObject(interrupt_event, 100);
    }
    if (interrupt_arrived()) return -1;
    if (error == ERROR_OPERATION_ABORTED) continue;
    return 0;  // the end of the input, a broken pipe, or no input at all
  }
}

void system_write_output(const char* text, std::size_t length) {
  if (length > sizeof output_queue - output_used) {
    system_flush_output();
    if (length > sizeof output_queue) {
      write_all(GetStdHandle(STD_OUTPUT_HANDLE), text, length);
      return;
    }
  }
  std::memcpy(output_queue + output_used, text, length);
  output_used += length;
}

void system_flush_output() {
  write_all(GetStdHandle(STD_OUTPUT_HANDLE), output_queue, output_used);
  output_used = 0;
}

void system_write_error(const char* text) {
  write_all(GetStdHandle(STD_ERROR_HANDLE), text, std::strlen(text));
}

bool system_wait_one_second() {
  return WaitForSingleObject(interrupt_event, 1000) == WAIT_TIMEOUT;
}

void system_exit(int status) {
  system_flush_output();
  ExitProcess(static_cast<UINT>(status));
}

void system_exit_by_interrupt() {
  system_flush_output();
  ExitProcess(interrupted_status);
}
