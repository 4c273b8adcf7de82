// The conference dialog, which ends every configuration file, and menu
// command 2, which appends conference blocks to a named file.
#ifndef ZEPH_DIALOGS_ADD_CONFERENCES_H_
#define ZEPH_DIALOGS_ADD_CONFERENCES_H_

// Whether add_conferences opens a file and asks before adding to it (menu
// command 2), or writes to the one that Create opened.
enum class confirm { open_and_ask, file_already_open };

// With confirm::open_and_ask, asks for a file, opens it for appending and
// asks whether to add to it; with confirm::file_already_open, writes to the
// config_file already open.
// Then asks conference blocks until an empty conference number and closes
// config_file, telling the operator when its lines could not all be
// written; on a no, closes it at once.
void add_conferences(confirm mode);

#endif  // ZEPH_DIALOGS_ADD_CONFERENCES_H_
