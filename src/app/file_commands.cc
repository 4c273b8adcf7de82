#include "app/file_commands.h"

#include "config_file/config_reader.h"
#include "dialogs/answers_for_file.h"

int check_files(const char* const* names, int count) {
  int status = 0;
  for (int i = 0; i < count; ++i) {
    config_reading found = check_config_file(names[i]);
    if (found.unreadable || found.errors) status = 1;
  }
  return status;
}

int answer_file(const char* name) { return write_answers_for(name); }
