// A Windows console completes nothing that the program would list: it
// edits the line itself, and the program never asks for a listing there.
#include "files/directory_listing.h"

bool directory_open(const char*) { return false; }

bool directory_next(char*, std::size_t, bool*) { return false; }

void directory_close() {}
