// Controls of file_system_fake.cc, the in-memory file system that the fuzzer
// links in place of the real file functions, so that it never touches a real
// file.
//
// Its rules: an empty name, or one with a '/' or '\' in it, cannot be opened
// (no directory exists); writes to a file whose name begins with "FULL" fail,
// as on a full disk; a name with a '!' in it cannot be deleted.
#ifndef ZEPH_TESTING_FILE_SYSTEM_FAKE_H_
#define ZEPH_TESTING_FILE_SYSTEM_FAKE_H_

#include <map>
#include <string>

// Empties the file system.
void fake_files_reset();

// Returns the files by name, with their contents as last closed.
const std::map<std::string, std::string>& fake_files();

// Returns true while a file is open.
bool fake_file_open();

// Returns a description of the first misuse seen (a second file opened while
// one is open, a stream closed that was not opened), or "".
const std::string& fake_files_misuse();

#endif  // ZEPH_TESTING_FILE_SYSTEM_FAKE_H_
