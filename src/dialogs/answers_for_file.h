// The answer file that writes a configuration file again: the dialogs run
// backwards. Replayed from the folder where it was made, with the file
// still there, the answers make the dialogs write the same bytes.
#ifndef ZEPH_DIALOGS_ANSWERS_FOR_FILE_H_
#define ZEPH_DIALOGS_ANSWERS_FOR_FILE_H_

// Reads the configuration file of that name and, when it has no error,
// writes to standard output the answers that write it again, one a line:
// for a file with a system section, Create; for one of conference blocks
// only, or an empty one, Delete and then Add. Problems go to standard error
// as the reader tells them. Returns the exit status: 0 when the answers were
// written, 1 when not.
int write_answers_for(const char* name);

#endif  // ZEPH_DIALOGS_ANSWERS_FOR_FILE_H_
