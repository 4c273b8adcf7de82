// Opening a configuration file so that nothing it held is lost: the lock of
// one writer first, then, when the file is to be replaced, a copy of its old
// bytes kept as NAME.bak, and only then the file emptied. Portable, over the
// raw calls of files/output_file.h.
#ifndef ZEPH_CONFIG_OUTPUT_OPEN_H_
#define ZEPH_CONFIG_OUTPUT_OPEN_H_

#include "files/output_file.h"

// Opens the file of that name in mode, locked for this session alone. In
// write mode a regular file that holds bytes is first copied to the name
// with ".bak" appended, of the same origin: written to a temporary file beside
// it, synced, renamed over any older backup, the folder synced; and then
// emptied. Sets *file and *facts (their size what the file holds now) and
// returns done. Returns failed, with nothing open, the file as it was and
// facts->failure saying why, when the file cannot be opened, another session
// holds it or the backup cannot be made; interrupted when an interrupt
// arrived first.
file_status open_config_output(const file_name& name, open_mode mode,
                               os_file* file, output_file_facts* facts);

// The bytes that a name may have, its NUL among them, for the backup's name
// and its temporary one to be made from it.
constexpr std::size_t backup_name_capacity = 256;

#endif  // ZEPH_CONFIG_OUTPUT_OPEN_H_
