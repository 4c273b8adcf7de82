/*
 * Repeats a round of handing over, reading and acting on the event until a read brings data or the
 * end of the input.
 */
#include "console/input_wait.h"

#include "console/hooks.h"
#include "platform/system.h"

namespace {

// Returns true when the read of form would wait for the operator.
bool would_wait(input_form form) {
  return form == input_form::lines ? input_would_wait()
                                   : system_input_would_wait();
}

// Reads standard input once, in form.
input_chunk read_once(input_form form, char* buffer, std::size_t capacity) {
  if (form == input_form::lines) return read_input(buffer, capacity);
  input_read got = system_read_input(buffer, capacity);
  // Keys are not decoded here, so no flaw can be told yet: the line editor finds it when it
  // decodes them.
  return {got.event, got.count, input_flaw::none};
}

void draw(void (*redraw)()) {
  if (redraw != nullptr) redraw();
}

}  // namespace

input_chunk wait_for_input(input_form form, char* buffer, std::size_t capacity,
                           const input_redraws& redraws) {
  for (;;) {
    // Asked on every round: a redraw below may have written to the screen, which must be out
    // before the next wait.
    if (would_wait(form)) call_app_before_waiting();
    input_chunk chunk = read_once(form, buffer, capacity);
    switch (chunk.event) {
      case input_event::data:
      case input_event::end:
        return chunk;
      case input_event::failed:
        // Never returns, so the case cannot fall into the next.
        end_at_read_failure(system_input_error());
      case input_event::interrupted:
        end_at_interrupt();
      case input_event::continued:
        draw(redraws.after_stop);
        break;
      case input_event::resized:
        draw(redraws.after_resize);
        break;
    }
  }
}
