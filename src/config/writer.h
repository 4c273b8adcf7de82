// The configuration writer: the one open configuration file and the lines
// written to it. It opens a file by name, puts lines into its buffer, hands
// the buffer over to the operating system and syncs it, and closes the
// file; each call returns what became of it, and none asks, tells or
// pauses, which the dialogs do (dialogs/dialog_file).
//
// A line is a key padded with spaces to 12 columns, "= ", the value and a
// carriage return with a line feed. The key constants, which hold the key,
// its padding and the "= ", come from the format's table
// (config/format.h).
#ifndef ZEPH_CONFIG_WRITER_H_
#define ZEPH_CONFIG_WRITER_H_

#include <cstddef>

#include "config/format.h"
#include "files/output_file.h"

// A configuration file open for writing, with the lines that have not been
// handed to the operating system yet.
struct config_stream;

// The configuration file being written, or nullptr when none is open.
extern config_stream* config_file;

// How the changes of a session reach its configuration file.
enum class config_changes {
  // Each line as it is put: what a session that ends early wrote stays.
  as_put,
  // All or nothing, for a regular file: Create's lines go to a replacement
  // that takes the file's place only at the close; the lines that Add put
  // are cut away again, and its Ctrl-Z bytes put back, when the session
  // ends before the close (undo_config_file).
  all_or_nothing,
};

// Opens the file of that name in mode as config_file, locked for this
// session; in write mode a file that held bytes is kept as its backup
// first, when its replacement takes its place with all_or_nothing
// (config/output_open.h). Returns done; failed when it cannot be opened,
// with *failure (when given) saying why; interrupted when an interrupt
// arrived first (the open may wait, as for the reader of a FIFO).
file_status open_config_file_named(
    const file_name& name, open_mode mode, open_failure* failure = nullptr,
    config_changes changes = config_changes::as_put);

// The three steps of a line's way to the disk, one verb each: a line is put
// into config_file's buffer, the buffer is handed over to the operating
// system, and what it holds is synced. Only whole lines reach the file: when
// the buffer cannot take a line, the lines before it are handed over first.

// The puts below each add a line to config_file's buffer. Each returns
// interrupted when an interrupt arrived while the hand-over it needed made
// it wait; failed when that hand-over failed, the lines then dropped as all
// later ones are; otherwise done.

// Puts the setting line of a key and its value.
file_status put_setting_line(const config_key& key, const char* value);

// Puts the setting line of a key and the size characters of value, for a
// value whose length is known.
file_status put_setting_line(const config_key& key, const char* value,
                             std::size_t size);

// Puts the empty line that starts a block and the setting line of its key
// and the size characters of value, as one piece: no hand-over parts them,
// and the cut after a failed one never keeps the empty line alone.
file_status put_block_start_line(const config_key& key, const char* value,
                                 std::size_t size);

// Hands the lines put so far to the operating system, the first time to an
// existing file that Add writes after the line end that its last line may
// lack. Returns interrupted when an interrupt arrived while the file made
// it wait; failed when a write failed now; otherwise done.
file_status hand_over_config_lines();

// Syncs to disk what was handed over since the last sync (after an open
// that made the file, the folder too, for the file's entry); a replacement
// waits for the close. Returns failed when the sync failed now; done
// otherwise, and when a failure before left nothing to sync.
file_status sync_config_file();

// Returns true once a write or a sync of config_file has failed: from then
// on its lines are dropped, and the file ends with the last whole line that
// reached it.
bool config_file_failed();

// Returns the text of the name config_file was opened by, as typed.
const char* config_file_name();

// Returns true when config_file's open made it: the name held no file.
bool config_file_created();

// Returns true when config_file's lines go to a replacement.
bool config_file_replacing();

// Returns true when config_file's backup holds the file as it was before
// this Create: a copy made at its open, or one kept since the file was what
// an interrupted Create leaves.
bool config_file_backed_up();

// What a close or an undo left of a configuration file, beyond its lines.
enum class config_left {
  // What was written: all of it, or what the close could write.
  as_written,
  // The file and its backup as they were at the open.
  unchanged,
  // The file as it was, but its backup replaced by a copy of it: the
  // replacement could not take the file's place.
  backup_changed,
  // The file holds what was written, since it could not be put back.
  not_restored,
};

// Hands over, syncs (after an open that made the file, the folder too, for
// the file's entry) and closes config_file; puts a replacement in the
// file's place. Returns done when every line is on disk; failed when a
// write, a sync, the replace or the close failed, now or before;
// interrupted when an interrupt arrived while the last write waited, the
// rest unwritten. Sets *left (when given) to what a failure left.
file_status close_config_file(config_left* left = nullptr);

// Closes config_file as a session that ends before its command's end does:
// with all_or_nothing the file as it was at the open (a replacement
// removed; Add's lines cut away and its Ctrl-Z bytes put back; a file that
// the open made removed), otherwise as close_config_file does. Returns
// what close_config_file returns (done once the file is as it was), and
// sets *left.
file_status undo_config_file(config_left* left);

// Closes config_file, to which nothing was written, and removes it when its
// open created it, as long as the name still holds that very file: a no to
// the confirmation leaves no file behind, and takes no other's.
void abandon_config_file();

#endif  // ZEPH_CONFIG_WRITER_H_
