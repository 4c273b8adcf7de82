#include "app/file_commands.h"

#include "config/diagnostics.h"
#include "config/reader.h"
#include "dialogs/answers_for_file.h"
#include "files/file_name.h"
#include "files/open_failure.h"

namespace {

// Room for the code page 437 text of any name that the system's form holds:
// a longer one is too long for the open too.
using name_buffer = char[sizeof(system_name) / sizeof(system_char)];

// Returns the code page 437 name of the file that argument, from_end places
// from the end of the command line, names, in buffer, a name_buffer; tells and
// returns nullptr when it has none.
const char* name_of(const char* argument, int from_end, char* buffer) {
  command_name_flaw flaw = command_name_flaw::none;
  const char* name =
      command_line_name(argument, from_end, buffer, sizeof(name_buffer), flaw);
  if (name != nullptr) return name;
  tell_file(argument,
            flaw == command_name_flaw::too_long
                ? open_failure_words(open_failure::too_long)
                : "the name has a character that code page 437 lacks");
  return nullptr;
}

}  // namespace

int check_files(const program_options& options) {
  int status = 0;
  const int count = options.argument_count;
  for (int i = next_file(options, 0); i < count; i = next_file(options, i)) {
    name_buffer buffer;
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
  name_buffer buffer;
  int i = next_file(options, 0);
  const char* text =
      name_of(options.arguments[i], options.argument_count - i, buffer);
  if (text == nullptr) return 1;
  return write_answers_for(text);
}
