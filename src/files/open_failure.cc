/*
 * Maps each cause of a failed open to one fixed phrase, through a single switch whose unmatched
 * values drop to a shared plain refusal.
 */
#include "files/open_failure.h"

// The result points to a string literal, so it is never null, stays valid for the whole run and
// must not be freed.
const char* open_failure_words(open_failure failure) {
  switch (failure) {
    case open_failure::no_name:
      return "no name was given";
    case open_failure::missing_folder:
      return "a folder of the name does not exist";
    case open_failure::read_only:
      return "the file is read-only";
    case open_failure::access_denied:
      return "the file or its folder may not be written";
    // On POSIX also told when four tries to lock the file each found its name changed.
    case open_failure::in_use:
      return "another program has it open";
    // The end-to-end tests compare this text byte for byte, so a new wording must change there
    // too.
    case open_failure::locked:
      return "another session of zeph or another program holds its lock";
    case open_failure::folder:
      return "a folder, not a file";
    case open_failure::device:
      return "a device name, not a file";
    case open_failure::dropped_ending:
      return "Windows drops the dot or space that ends the name";
    case open_failure::stream:
      return "a colon, which Windows takes for a stream of another file";
    case open_failure::invalid_name:
      return "a character that the system refuses in a name";
    case open_failure::too_long:
      return "the name is too long";
    case open_failure::read_only_disk:
      return "the disk may not be written";
    case open_failure::disk_full:
      return "the disk is full";
    case open_failure::backup:
      return "its backup, the name with .bak, cannot be made";
    case open_failure::not_emptied:
      return "the file cannot be emptied";
    case open_failure::replacement:
      return "the file to replace it, the name with .new.tmp, cannot be made";
    case open_failure::missing_file:
      return "the file does not exist";
    case open_failure::not_readable:
      return "the file may not be read";
    // Named here instead of under a default, so that compilers that check switches over enums can
    // warn of a value left out.
    case open_failure::none:
    case open_failure::other:
      break;
  }
  return "the system refused to open it";
}
