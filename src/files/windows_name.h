// Names that Windows would take for another file than the one typed. The
// system drops the dots and spaces that end a name ("HUB.CFG." opens
// HUB.CFG), a name whose first part is a device's (NUL, AUX.CFG, sub\COM1,
// COM5:) opens the device in any folder, and a colon other than a drive's
// names a stream of another file on NTFS (VOXA.CFG:x is hidden inside
// VOXA.CFG). A long-path name (\\?\C:\MAIL\VOXA.CFG, \\?\UNC\HUB\MAIL\VOXA.CFG)
// is looked at past its prefix; the rest of the device namespace (\\.\COM1)
// is a device's. Portable, so that it is tested on every host; only the
// Windows platform files use it.
#ifndef ZEPH_FILES_WINDOWS_NAME_H_
#define ZEPH_FILES_WINDOWS_NAME_H_

#include "files/open_failure.h"

// Returns which of those faults name, code page 437 text, has, as the
// failure of its open: device, stream or dropped_ending; none when it has
// none. Its last part (after the last '\' or '/', or a drive's "C:") is
// looked at for a device's name, in any case, before its first dot or
// colon; the whole name after the drive for a colon; the last part's end
// for a dot or a space.
open_failure windows_name_fault_of(const char* name);

// Returns true when name names exactly one file on Windows: it has none of
// the faults above.
bool names_exactly_one_file(const char* name);

#endif  // ZEPH_FILES_WINDOWS_NAME_H_
