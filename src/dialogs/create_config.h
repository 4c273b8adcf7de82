// Menu command 1: a new configuration file, by its fixed series of questions.
#ifndef ZEPH_DIALOGS_CREATE_CONFIG_H_
#define ZEPH_DIALOGS_CREATE_CONFIG_H_

// Asks for a file, creates or empties it and writes the system section, then
// the conference blocks; tells the operator when the file could not be opened
// or written.
void create_config();

#endif  // ZEPH_DIALOGS_CREATE_CONFIG_H_
