#include "app/file_commands.h"

#include "config/reader.h"
#include "console/screen.h"
#include "dialogs/answers_for_file.h"
#include "files/file_name.h"

namespace {

// Returns the code page 437 name of the file that argument, from_end places
// from the end of the command line, names, in buffer; tells and returns
// nullptr when it has none.
const char* name_of(const char* argument, int from_end, char (&buffer)[256]) {
  const char* name =
      command_line_name(argument, from_end, buffer, sizeof buffer);
  if (name != nullptr) return name;
  write_error("zeph: ");
  write_error(argument);
  write_error(": the name has a character that code page 437 lacks\n");
  return nullptr;
}

}  // namespace

int check_files(const program_options& options) {
  int status = 0;
  const int count = options.argument_count;
  for (int i = next_file(options, 0); i < count; i = next_file(options, i)) {
    char buffer[256];
    const char* name = name_of(options.arguments[i], count - i, buffer);
    if (name == nullptr) {
      status = 1;
      continue;
    }
    config_reading found = check_config_file(name);
    if (found.unreadable || found.errors) status = 1;
  }
  return status;
}

int answer_file(const program_options& options) {
  char buffer[256];
  int i = next_file(options, 0);
  const char* text =
      name_of(options.arguments[i], options.argument_count - i, buffer);
  if (text == nullptr) return 1;
  return write_answers_for(text);
}
