#include "console/pause.h"

#include "console/hooks.h"
#include "platform/system.h"

void pause_one_second() {
  // The message before the pause has to be on the screen while it lasts.
  call_app_before_waiting();
  if (!system_wait_one_second()) end_at_interrupt();
}
