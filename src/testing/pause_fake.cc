// Stands in for pause.cc in the test builds: instead of waiting, it marks in
// standard output where the pause happened, so that tests see each pause at
// its place and never sleep.
#include "console/pause.h"
#include "console/screen.h"

void pause_one_second() { write_text("{pause}"); }
