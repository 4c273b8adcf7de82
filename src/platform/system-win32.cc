// Standard input and output, the wait and interrupts on Windows.
//
// Standard input and output are read and written below the C runtime, so no
// text-mode translation ever touches them: a pipe or a file is taken byte
// for byte as code page 437, with its CR LF lines and Ctrl-Z exactly as on
// POSIX. A console is read with ReadConsoleW and written with WriteConsoleW:
// its typing goes up as the UTF-16 units it gave, which console/typing.cc
// decodes into code page 437, and the text shown is turned from code page
// 437 into UTF-16 here, so that neither depends on the console's code page.
//
// Ctrl-C, Ctrl-Break and the console's close arrive on a thread of their own
// (the console control handler). It records the interrupt, sets an event that
// ends the pause, and cancels the main thread's blocking call for as long as
// the main thread is in one; the main thread then ends the program.
#include "platform/system-win32.h"

#include <windows.h>

#include "platform/system.h"
#include "text/code_page.h"

namespace {

// The main thread, whose blocking call the control handler cancels.
HANDLE main_thread = nullptr;
// Set by the control handler; ends the pause early.
HANDLE interrupt_event = nullptr;
// 1 once an interrupt arrived.
volatile LONG interrupted = 0;
// 1 while the main thread is inside a blocking call.
volatile LONG blocking = 0;
// The error of the read of standard input that failed, and its words.
DWORD input_error = 0;
char input_error_text[256];
// The error of the first write of standard output that failed, or 0, and
// its words.
DWORD output_error = 0;
char output_error_text[256];
// Whether standard input is a console.
bool input_console = false;
// Whether standard output is a console.
bool output_console = false;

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
  // Repeated, because the call may begin just after a cancel.
  while (InterlockedCompareExchange(&blocking, 0, 0) == 1) {
    CancelSynchronousIo(main_thread);
    Sleep(10);
  }
  // The main thread ends the process once the open file is closed; returning
  // would let the console end it first.
  Sleep(INFINITE);
  return TRUE;
}

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

// Puts the NUL device in place of a standard handle that is missing or not
// open, so that no file the program opens can be taken for it.
void keep_valid(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
    SetLastError(NO_ERROR);
    if (GetFileType(handle) != FILE_TYPE_UNKNOWN ||
        GetLastError() == NO_ERROR) {
      return;
    }
  }
  HANDLE null_device = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
  SetStdHandle(which, null_device);
}

DWORD at_most(std::size_t size, DWORD limit) {
  return size > limit ? limit : static_cast<DWORD>(size);
}

// Writes all of text to handle. Returns false when an interrupt arrived.
bool write_all(HANDLE handle, const char* text, std::size_t size) {
  bool console = is_console(handle);
  while (size > 0) {
    DWORD piece = at_most(size, console ? 1024 : 0x10000000);
    DWORD written = 0;
    if (!begin_blocking_call()) return false;
    BOOL done = FALSE;
    if (console) {
      wchar_t wide[1024];
      DWORD units = static_cast<DWORD>(encode_utf16(text, piece, wide));
      done = WriteConsoleW(handle, wide, units, &written, nullptr);
      written = piece;
    } else {
      done = WriteFile(handle, text, piece, &written, nullptr);
    }
    end_blocking_call();
    if (system_interrupted()) return false;
    // The dialog goes on past a standard output that failed; what only
    // writes its output asks system_output_error.
    if (!done || written == 0) {
      if (output_error == 0 && handle == GetStdHandle(STD_OUTPUT_HANDLE)) {
        output_error = done ? ERROR_WRITE_FAULT : GetLastError();
        if (output_error == 0) output_error = ERROR_WRITE_FAULT;
      }
      return true;
    }
    text += written;
    size -= written;
  }
  return true;
}

}  // namespace

bool begin_blocking_call() {
  // Marked first, then looked: an interrupt in between sees the mark and
  // cancels the call.
  InterlockedExchange(&blocking, 1);
  if (!system_interrupted()) return true;
  InterlockedExchange(&blocking, 0);
  return false;
}

void end_blocking_call() { InterlockedExchange(&blocking, 0); }

const char* error_in_words(unsigned long error, char (&text)[256]) {
  DWORD size =
      FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, error, MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT),
                     text, sizeof text, nullptr);
  // Without its line end and full stop, as strerror gives it.
  while (size > 0 && (text[size - 1] == '\r' || text[size - 1] == '\n' ||
                      text[size - 1] == '.')) {
    --size;
  }
  if (size == 0) return "unknown error";
  text[size] = '\0';
  return text;
}

void system_start() {
  // Before anything is opened, so that nothing opened can become one of them.
  keep_valid(STD_INPUT_HANDLE);
  keep_valid(STD_OUTPUT_HANDLE);
  keep_valid(STD_ERROR_HANDLE);
  input_console = is_console(GetStdHandle(STD_INPUT_HANDLE));
  output_console = is_console(GetStdHandle(STD_OUTPUT_HANDLE));
  InterlockedExchange(&interrupted, 0);
  if (interrupt_event == nullptr) {
    interrupt_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(),
                    GetCurrentProcess(), &main_thread, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    SetConsoleCtrlHandler(on_console_control, TRUE);
  }
}

bool system_input_is_terminal() { return input_console; }

bool system_output_is_terminal() { return output_console; }

bool system_console_edits_lines() { return true; }

bool system_terminal_reads_keys() { return false; }

int system_terminal_columns() { return 0; }

// The console edits its own lines.
void system_note_rows_below_cursor(std::size_t /*rows*/) {}

input_encoding system_input_encoding() {
  return input_console ? input_encoding::utf16 : input_encoding::code_page_437;
}

bool system_input_would_wait() {
  // A console cannot tell whether a line is typed, only whether a key is;
  // what it already gave is held, and told, by the decoder above.
  if (input_console) return true;
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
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
    default:
      return true;
  }
}

const char* system_input_error() {
  return error_in_words(input_error, input_error_text);
}

const char* system_output_error() {
  if (output_error == 0) return nullptr;
  return error_in_words(output_error, output_error_text);
}

bool system_output_offset(std::uint64_t* offset) {
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (GetFileType(output) != FILE_TYPE_DISK) return false;
  LARGE_INTEGER none{};
  LARGE_INTEGER at{};
  if (!SetFilePointerEx(output, none, &at, FILE_CURRENT)) return false;
  *offset = static_cast<std::uint64_t>(at.QuadPart);
  return true;
}

bool system_cut_output(std::uint64_t offset) {
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(offset);
  return SetFilePointerEx(output, at, nullptr, FILE_BEGIN) &&
         SetEndOfFile(output);
}

input_read system_read_input(char* buffer, std::size_t capacity) {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  for (;;) {
    DWORD count = 0;
    if (!begin_blocking_call()) return {input_event::interrupted, 0};
    BOOL read =
        ReadFile(input, buffer, at_most(capacity, 0x10000000), &count, nullptr);
    DWORD error = read ? ERROR_SUCCESS : GetLastError();
    end_blocking_call();
    if (system_interrupted()) return {input_event::interrupted, 0};
    if (read && count > 0) return {input_event::data, count};
    if (error == ERROR_OPERATION_ABORTED) continue;
    // The end of a file, a pipe whose writer closed it, or nothing at all.
    if (read || error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF ||
        error == ERROR_NO_DATA) {
      return {input_event::end, 0};
    }
    input_error = error;
    return {input_event::failed, 0};
  }
}

input_read system_read_console(wchar_t* units, std::size_t capacity) {
  if (!input_console) return {input_event::end, 0};
  DWORD count = 0;
  if (!begin_blocking_call()) return {input_event::interrupted, 0};
  BOOL read = ReadConsoleW(GetStdHandle(STD_INPUT_HANDLE), units,
                           at_most(capacity, 4096), &count, nullptr);
  end_blocking_call();
  if (read && count > 0) return {input_event::data, count};
  // Ctrl-C makes a console read return nothing, just before the handler
  // runs on its own thread: give it a moment before calling this the end.
  WaitForSingleObject(interrupt_event, 100);
  if (system_interrupted()) return {input_event::interrupted, 0};
  return {input_event::end, 0};
}

bool system_write(output_channel channel, const char* text, std::size_t size) {
  HANDLE handle = GetStdHandle(
      channel == output_channel::screen ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  if (channel == output_channel::error && system_interrupted()) {
    // A console or a file takes it at once; a pipe could make it wait for
    // its reader, and the end that the interrupt asked for must not.
    DWORD written = 0;
    if (is_console(handle)) {
      wchar_t wide[1024];
      DWORD piece = at_most(size, 1024);
      WriteConsoleW(handle, wide,
                    static_cast<DWORD>(encode_utf16(text, piece, wide)),
                    &written, nullptr);
    } else if (GetFileType(handle) != FILE_TYPE_PIPE) {
      WriteFile(handle, text, at_most(size, 0x10000000), &written, nullptr);
    }
    return false;
  }
  return write_all(handle, text, size);
}

void system_write_line_break_at_interrupt() {
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD written = 0;
  if (is_console(output)) {
    WriteConsoleW(output, L"\n", 1, &written, nullptr);
  } else if (GetFileType(output) != FILE_TYPE_PIPE) {
    // A pipe could make it wait for its reader.
    WriteFile(output, "\n", 1, &written, nullptr);
  }
}

bool system_interrupted() {
  return InterlockedCompareExchange(&interrupted, 0, 0) == 1;
}

bool system_wait_one_second() {
  return WaitForSingleObject(interrupt_event, 1000) == WAIT_TIMEOUT;
}

void system_exit(int status) { ExitProcess(static_cast<UINT>(status)); }

void system_exit_by_interrupt() { ExitProcess(interrupted_status); }
