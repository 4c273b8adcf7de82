// File names as the operator gave them and as the operating system takes
// them, and the form of the system's text files, in which an answer file
// names them. Inside the program a name is code page 437 text, as typed,
// carried with how its bytes came, which the answer reader knows and the dialog
// that asked for the name hands on; file_name-posix.cc and file_name-win32.cc
// turn it into the system's own form.
#ifndef ZEPH_FILES_FILE_NAME_H_
#define ZEPH_FILES_FILE_NAME_H_

#include <cstddef>

#ifdef _WIN32
using system_char = wchar_t;
#else
using system_char = char;
#endif

// How the bytes of a name came to the program.
enum class name_origin {
  // As they are: from a pipe or a file in code page 437.
  bytes,
  // Decoded from Unicode into code page 437: typed at a terminal, or read
  // from an answer file in UTF-8, UTF-16 or code page 850 or 1252.
  unicode,
};

// A name of a file: its code page 437 text, which the caller keeps, and
// where its bytes came from.
struct file_name {
  const char* text;
  name_origin origin;
};

// Room for a name of up to 255 characters in the system's form, and its NUL.
using system_name = system_char[3 * 255 + 1];

// Returns name in the form in which the operating system names files: on
// Windows UTF-16; on POSIX UTF-8 when its bytes were decoded from Unicode,
// and the bytes as they are otherwise. The result is name's text itself or
// lies in buffer; nullptr when the name is too long.
const system_char* system_file_name(const file_name& name, system_name& buffer);

// Why a command line's argument gave no name.
enum class command_name_flaw {
  none,
  lacking,   // a character that code page 437 lacks
  too_long,  // more characters than the buffer holds
};

// Returns the code page 437 text of a name that the command line gave, the
// name of the same file as the dialogs name files: on POSIX argument itself,
// whose bytes name the file as they are; on Windows, where the C library
// gives the command line in the ANSI code page, the conversion of the
// command line's own Unicode form of the argument, in buffer, of capacity
// bytes. from_end is the argument's place counted from the end of the
// command line: 1 for the last. Returns nullptr when the name has a
// character that code page 437 lacks or does not fit, and sets flaw to which.
const char* command_line_name(const char* argument, int from_end, char* buffer,
                              std::size_t capacity, command_name_flaw& flaw);

// Returns name, code page 437 text as command_line_name gives it, as an
// answer file in UTF-8 holds it so that the answer reader names the same
// file: on POSIX, where a name decoded from Unicode goes to the system in
// UTF-8, name itself when its bytes are UTF-8 of characters that code page
// 437 has; on Windows, where every name goes to the system from code page
// 437, its UTF-8 in buffer, of capacity bytes. Returns nullptr when no answer
// names that file or the result does not fit.
const char* utf8_answer_name(const char* name, char* buffer,
                             std::size_t capacity);

// How the text files of this system are written for its editors.
enum class text_file_form {
  // As POSIX editors take any text: the bytes as they are, LF line ends.
  posix,
  // As every Notepad reads a file and saves it back unchanged: UTF-8 after
  // a byte-order mark, CR LF line ends.
  windows,
};

// Returns the form of this system's text files.
text_file_form system_text_file_form();

#endif  // ZEPH_FILES_FILE_NAME_H_
