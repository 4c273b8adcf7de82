// Menu command 1: a new configuration file, by its fixed series of questions.
#ifndef ZEPH_CONFIG_CREATE_CONFIG_H_
#define ZEPH_CONFIG_CREATE_CONFIG_H_

// Asks for a file, creates or empties it and writes the system section, then
// the conference blocks. Returns -1 when the file could not be opened,
// otherwise what add_conferences returns.
int create_config();

// Asks the packer until the choice is 1 to 5 and writes its PACKER line.
void choose_packer();

// Asks the TCAN, PRIVNAME and TRANSLATE entries, each list until an empty
// answer, and writes a line for each entry.
void ask_repeated_entries();

// Asks the import and then the export tag letter and tagline, and writes the
// IMPORTTAG and EXPORTTAG lines of those with a tagline.
void ask_tag_lines();

#endif  // ZEPH_CONFIG_CREATE_CONFIG_H_
