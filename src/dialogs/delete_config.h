// Menu command 3: deleting a configuration file after confirmation.
#ifndef ZEPH_DIALOGS_DELETE_CONFIG_H_
#define ZEPH_DIALOGS_DELETE_CONFIG_H_

// Asks for a name and a confirmation and deletes the file on Y; tells the
// operator why when the delete fails.
void delete_config();

#endif  // ZEPH_DIALOGS_DELETE_CONFIG_H_
