// Menu command 3: deleting a configuration file after confirmation.
#ifndef ZEPH_FILES_DELETE_CONFIG_H_
#define ZEPH_FILES_DELETE_CONFIG_H_

// Asks for a name and a confirmation and deletes the file on Y. Returns 0
// when the file was deleted or the operator did not confirm; -1 after telling
// the operator why the delete failed.
int delete_config();

#endif  // ZEPH_FILES_DELETE_CONFIG_H_
