// The names in a directory, for the completion of a file name as it is
// typed. directory_listing-posix.cc and directory_listing-win32.cc implement
// it; testing/system_fake.cc stands in for both. One listing is open at a
// time.
#ifndef ZEPH_FILES_DIRECTORY_LISTING_H_
#define ZEPH_FILES_DIRECTORY_LISTING_H_

#include <cstddef>

// Opens the listing of directory, a name in the system's own bytes ("" for
// the working directory). Returns false when it cannot be listed.
bool directory_open(const char* directory);

// Sets name (at most capacity bytes with its NUL) to the next name of the
// open listing, "." and ".." left out, and *is_directory to whether it
// names a directory. Returns false after the last name; a name too long
// for name is passed over.
bool directory_next(char* name, std::size_t capacity, bool* is_directory);

// Closes the open listing.
void directory_close();

#endif  // ZEPH_FILES_DIRECTORY_LISTING_H_
