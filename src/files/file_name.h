// File names as the operating system takes them. Inside the program a name
// is code page 437 text, as typed; file_name-posix.cc and file_name-win32.cc
// turn it into the system's own form.
#ifndef ZEPH_FILES_FILE_NAME_H_
#define ZEPH_FILES_FILE_NAME_H_

#ifdef _WIN32
using system_char = wchar_t;
#else
using system_char = char;
#endif

// Room for a name of up to 255 characters in the system's form, and its NUL.
using system_name = system_char[3 * 255 + 1];

// Returns name in the form in which the operating system names files: on
// Windows UTF-16; on POSIX UTF-8 when the operator typed it at a terminal,
// and the bytes as they are when they came from a pipe or a file. The result
// is name itself or lies in buffer; nullptr when the name is too long.
const system_char* system_file_name(const char* name, system_name& buffer);

#endif  // ZEPH_FILES_FILE_NAME_H_
