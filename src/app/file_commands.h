// The commands of the command line that read configuration files instead of
// running the dialog: --check and --answers.
#ifndef ZEPH_APP_FILE_COMMANDS_H_
#define ZEPH_APP_FILE_COMMANDS_H_

#include "app/options.h"

// Checks each file that the command line names, telling their problems on
// standard error; a file that cannot be read does not keep the others from
// being checked. Returns the exit status: 0 when no file has an error, 1
// when one has or cannot be read.
int check_files(const program_options& options);

// Writes the answers that write the file that the command line names again
// to standard output. Returns the exit status: 0 when they were written, 1
// when the file has an error or cannot be read.
int answer_file(const program_options& options);

#endif  // ZEPH_APP_FILE_COMMANDS_H_
