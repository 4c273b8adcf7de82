// Controls of file_system_fake.cc, the in-memory file system that the tests
// and the fuzzer link in place of the real file functions, so that they
// never touch a real file.
//
// Its rules: an empty name, or one with a '/' or '\' in it, cannot be opened
// (no directory exists but those put in place, which cannot be opened as
// files); writes to a file whose name begins with "FULL" fail, as on a full
// disk; a name with a '!' in it cannot be deleted. What is written reaches
// the file at once, as handed to the operating system, unless the test made
// the file wait (fake_file_waits). Every file is a regular one. The controls
// below add a disk that fills after so many bytes, syncs that fail, a folder
// where no file can be made and a lock that another session holds; a reset
// takes them all away.
#ifndef ZEPH_TESTING_FILE_SYSTEM_FAKE_H_
#define ZEPH_TESTING_FILE_SYSTEM_FAKE_H_

#include <cstddef>
#include <functional>
#include <map>
#include <string>

#include "files/output_file.h"

// Empties the file system and takes every control back.
void fake_files_reset();

// Where a waiting file makes the program wait.
enum class fake_wait { at_open, at_write };

// Makes the file of that name wait, at its open or at every write that has
// bytes to write, as a FIFO does whose reader never comes or stopped
// reading, until an interrupt arrives: the call returns interrupted, as if
// one arrived at once. Until the next reset.
void fake_file_waits(const std::string& name, fake_wait where);

// Returns the files by name, with their contents as written so far.
const std::map<std::string, std::string>& fake_files();

// Puts a file in place before a run.
void fake_put_file(const std::string& name, const std::string& content);

// Puts a directory of that name in place: no file can be opened, made or
// renamed over it.
void fake_put_directory(const std::string& name);

// Lets the disk take only bytes more, in all files together: a write that
// needs more takes what fits and fails, as on a disk that fills.
void fake_set_room(std::size_t bytes);

// Makes every sync fail from now on, as on a disk whose writes are lost.
void fake_fail_syncs();

// Makes every sync of a folder fail from now on, and every close: the two
// may fail alone, after every write and sync of the file went through.
void fake_fail_folder_syncs();
void fake_fail_closes();

// Makes the folder refuse new files from now on: a missing file cannot be
// created, nor a temporary one beside a file.
void fake_refuse_new_files();

// Has another session hold the lock of the file of that name.
// A held file, like one open here, is neither deleted nor replaced.
void fake_hold_lock(const std::string& name);

// Makes every rename over the file of that name fail, as Windows refuses
// to replace a file that another program opened in that instant.
void fake_refuse_renames_over(const std::string& name);

// Has another program hold the file of that name open, sharing its writing
// (a reader): it can still be opened and written, but, as on Windows, not
// replaced.
void fake_hold_open_elsewhere(const std::string& name);

// Makes every open of the file of that name, to write or to read, fail for
// that reason, as the system would refuse it.
void fake_refuse_open(const std::string& name, open_failure failure);

// Makes every read of a file opened to be read return at most size bytes,
// so that lines and line ends are cut where the test says.
void fake_set_read_size(std::size_t size);

// Makes the file of that name one that cannot be read twice, as a pipe.
void fake_make_pipe(const std::string& name);

// Makes the file of that name the one that standard output writes to, as a
// redirection to it does ("" for none).
void fake_standard_output_is(const std::string& name);

// Calls call with the file's name each time a file opened to be read goes
// back to its start, between the two reads of --answers.
void fake_on_rewind(std::function<void(const std::string& name)> call);

// Gives the file of that name content with its times and identity as they
// were, as a change within the clock's step leaves them (fake_put_file
// changes its times).
void fake_change_file_unseen(const std::string& name,
                             const std::string& content);

// Makes every read of a file opened to be read fail from now on, for that
// reason, as a disk that cannot be read.
void fake_fail_input_reads(const char* reason);

// The system whose rules the fake follows: how it names a file whose name
// was decoded from Unicode (Windows by its code page 437 text, as it names
// every file; POSIX by the UTF-8 that the system is given), which names an
// answer in UTF-8 can give, and the form of its text files.
enum class fake_rules { windows, posix };

// Follows the rules of that system, until the next reset: Windows' before.
void fake_follow_rules(fake_rules rules);

// Has call called as each configuration file is about to be opened, with
// the files as they stand then; nothing after a reset.
void fake_on_config_open(std::function<void()> call);

// Returns true while a file is open.
bool fake_file_open();

// Returns how often a file was synced to disk.
int fake_syncs();

// Returns how often a folder was synced, for the entry of a file made.
int fake_folder_syncs();

// Returns a description of the first misuse seen (a second configuration
// file opened while one is open, a handle used that was not open), or "".
const std::string& fake_files_misuse();

#endif  // ZEPH_TESTING_FILE_SYSTEM_FAKE_H_
