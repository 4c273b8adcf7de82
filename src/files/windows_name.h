// Names that Windows would take for another file than the one typed. The
// system drops the dots and spaces that end a name ("HUB.CFG." opens
// HUB.CFG), and a name whose first part is a device's (NUL, AUX.CFG,
// sub\COM1) opens the device in any folder. Portable, so that it is tested
// on every host; only the Windows platform files use it.
#ifndef ZEPH_FILES_WINDOWS_NAME_H_
#define ZEPH_FILES_WINDOWS_NAME_H_

// Returns true when name, code page 437 text, names exactly one file on
// Windows: its last part (after the last '\' or '/', or a drive's "C:") neither
// ends in a dot or a space nor is a reserved device name, with or without an
// extension, in any case.
bool names_exactly_one_file(const char* name);

#endif  // ZEPH_FILES_WINDOWS_NAME_H_
