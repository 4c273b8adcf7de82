#include "console/hooks.h"

#include "platform/system.h"

namespace {

// The hooks the application set: none until it sets them, however many
// there are.
console_hooks hooks{};
// True when the app_before_question hook is to be called before the next
// question.
bool question_hook_due = false;

}  // namespace

void set_console_hooks(const console_hooks& set_to) {
  hooks = set_to;
  question_hook_due = false;
}

void call_app_before_waiting() {
  if (hooks.app_before_waiting != nullptr) hooks.app_before_waiting();
}

void call_before_next_question() { question_hook_due = true; }

void before_asking() {
  if (!question_hook_due) return;
  question_hook_due = false;
  if (hooks.app_before_question != nullptr) hooks.app_before_question();
}

void end_at_end_of_input() {
  if (hooks.app_at_end_of_input != nullptr) hooks.app_at_end_of_input();
  // A pointer cannot be [[noreturn]]: the end is made sure of here.
  system_exit(1);
}

void after_refusal() {
  if (hooks.app_after_refusal != nullptr) hooks.app_after_refusal();
}

void end_at_read_failure(const char* reason) {
  if (hooks.app_at_read_failure != nullptr) hooks.app_at_read_failure(reason);
  system_exit(1);
}

void end_at_answers_astray() {
  if (hooks.app_at_answers_astray != nullptr) hooks.app_at_answers_astray();
  system_exit(1);
}

void end_at_interrupt() {
  if (hooks.app_at_interrupt != nullptr) hooks.app_at_interrupt();
  system_exit_by_interrupt();
}
