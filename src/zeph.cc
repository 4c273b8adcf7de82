// zeph writes the configuration file of the VOXA mail-exchange program by a
// dialog on the console.
#include "app/menu.h"

int main() { return run_command_loop(); }
