// Tab's completion of the name of a file, which the questions that ask for
// one hand the line editor: the names in the directory named so far that
// fit what is typed of the last part, as a shell completes them.
#ifndef ZEPH_DIALOGS_FILE_NAME_COMPLETION_H_
#define ZEPH_DIALOGS_FILE_NAME_COMPLETION_H_

#include <cstddef>
#include <string_view>

#include "console/line_editor.h"

// A line_completer: offers found the names in the directory that typed
// names up to its last slash (the working directory without one) that
// begin with what follows that slash, a directory's with a slash after it;
// those that begin with a dot only when that does, and none that an answer
// could not hold as it stands. Returns where that last part starts.
std::size_t complete_file_name(std::string_view typed, completions& found);

#endif  // ZEPH_DIALOGS_FILE_NAME_COMPLETION_H_
