// zeph writes the configuration file of the VOXA mail-exchange program by a
// dialog on the console.
#include "app/menu.h"

int main(int argc, char** argv) { return run_program(argc, argv); }
