/*
 * Runs the program, or one call into it, inside the test's own process and gathers what came of it
 * in a session_result. Each entry point hands its body to run_watched, which prepares the fakes,
 * turns a thrown fake_exit into a status, and looks for leftovers before it copies the output and
 * the files. The fakes keep global state, so runs must follow one another and never overlap.
 */
#include "testing/session.h"

#include "app/menu.h"
#include "app/session.h"
#include "config/writer.h"
#include "console/prompt.h"
#include "console/screen.h"
#include "testing/file_system_fake.h"

namespace {

// Runs body against the fakes, reset to console, and collects what it left.
session_result run_watched(const fake_console& console,
                           const session_watch& watch,
                           const std::function<int()>& body) {
  // The reset comes first because it drops the wait hook. It leaves the discard flag and the fake
  // files alone, so the flag is set anew for each run.
  fake_system_reset(console);
  fake_discard_output(!watch.record_output);
  fake_on_wait(watch.on_wait);
  session_result result;
  try {
    result.status = body();
    result.returned = true;
  } catch (const fake_exit& exit) {
    result.status = exit.status;
    result.by_interrupt = exit.by_interrupt;
  }
  if (fake_reads_after_end() != 0) {
    result.problems += "input read after its end; ";
  }
  // Checked before the close below, which would hide the leak.
  if (config_file != nullptr || fake_file_open()) {
    result.problems += "a file left open; ";
  }
  if (!fake_files_misuse().empty()) {
    result.problems += "file misuse: " + fake_files_misuse() + "; ";
  }
  // Every way out closes the file; one that did not must not leave it open
  // for the next run.
  if (config_file != nullptr) close_config_file();
  result.output = fake_output();
  result.error = fake_error_output();
  result.files = fake_files();
  return result;
}

}  // namespace

session_result run_program(const fake_console& console,
                           const session_watch& watch) {
  return run_watched(console, watch,
                     [&watch] { return run_command_loop(watch.options); });
}

session_result run_program(const std::string& typed) {
  fake_console console;
  console.input = typed;
  return run_program(console);
}

session_result run_call(const fake_console& console,
                        const std::function<void()>& call) {
  return run_watched(console, {}, [&call] {
    start_screen();
    start_input();
    set_session_hooks();
    call();
    flush_screen();
    return 0;
  });
}
