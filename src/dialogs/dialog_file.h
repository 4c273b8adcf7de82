// The configuration file as the dialogs and the end of a session use it:
// its name asked and the file opened, with the operator told when it cannot
// be; its lines put, handed over and synced through the configuration
// writer (config/writer.h), the program ending at an interrupt
// that the file made it wait for; and its close. This is the one reader of
// the config_file pointer above the writer.
#ifndef ZEPH_DIALOGS_DIALOG_FILE_H_
#define ZEPH_DIALOGS_DIALOG_FILE_H_

#include <cstddef>

#include "config/writer.h"
#include "files/file_name.h"

// Returns text, an answer just read, as the name of a file: the origin of
// its bytes is how the answer reader took them.
file_name answered_file_name(const char* text);

// Forgets the files that could not be written, and takes whether each
// command's file is all or nothing (config/writer.h's all_or_nothing: with
// --strict, for answers that nobody watches). Called once at start.
void start_dialog_file(bool whole_commands = false);

// Asks for the file's name and opens it in mode. Returns true when
// config_file is open (in append mode, Add's, awaiting its confirmation:
// confirm_config_file); otherwise tells the operator, pauses and returns
// false.
bool open_config_file(open_mode mode);

// The puts below each add a line to config_file's buffer, which a full
// buffer hands over first; a failed hand-over is told before the next
// question.

// Puts the setting line of a key and its value.
void put_setting(const config_key& key, const char* value);

// Puts the setting line of a key and the size characters of value, for a
// value whose length is known.
void put_setting(const config_key& key, const char* value, std::size_t size);

// Puts the empty line that starts a block and the block's first setting
// line, of a key and the size characters of value, as one piece.
void put_block_start(const config_key& key, const char* value,
                     std::size_t size);

// Hands the lines of config_file, when one is open, to the operating system
// and syncs them; a failure is told before the next question. Called before
// the program waits.
void hand_over_and_sync_open_file();

// Tells the operator, once per file and with a pause, that a write or a
// sync of config_file failed: the dialog goes on, and its answers go
// nowhere. Called before the question after the failure.
void tell_write_failure();

// Closes config_file after its dialog; tells the operator when its lines
// could not all be written, unless that was told already. Ends the program
// at an interrupt that its last write waited for.
void finish_config_file();

// Notes that the operator confirmed adding to the file that Add opened:
// until then, any end of the program closes it as decline_config_file does.
void confirm_config_file();

// Closes config_file, to which the operator chose to write nothing,
// removing it when its open made it.
void decline_config_file();

// Closes config_file if one is open, as the program ends before its
// command's end: all or nothing, with the file as it was at the open;
// otherwise with what its lines made of it. Returns what the close
// returned, done when none was open.
file_status close_config_file_at_end();

// Tells on standard error, in one line for a file, what the end before a
// command's end (close_config_file_at_end) or a replacement that failed
// left of the command's file, in words an operator acts on: "zeph: NAME is
// unchanged (the replay stopped at line N)", "zeph: NAME holds an
// unfinished Create; the file before it is NAME.bak", ...; and names the
// last file of the session that could not be written whole. Called as the
// program ends.
void tell_config_file_left();

// Returns the name of the last configuration file of the session that
// could not be written whole, or nullptr when every one was.
const char* unwritten_config_file();

#endif  // ZEPH_DIALOGS_DIALOG_FILE_H_
