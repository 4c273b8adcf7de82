#include "console/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/expect_bytes.h"
#include "testing/file_system_fake.h"
#include "testing/session.h"
#include "testing/system_fake.h"

namespace {

TEST(ScreenTest, TextIsQueuedUntilWrittenOutAndKeepsItsOrder) {
  const std::string large(100000, 'x');
  session_result run = run_call({}, [&] {
    write_text("one ");
    EXPECT_BYTES_EQ(fake_output(), "");
    clear_screen();
    write_text("two ");
    set_text_colour(text_colour::light_cyan);
    write_screen(large.data(), large.size());
    write_text("three");
    flush_screen();
    EXPECT_BYTES_EQ(fake_output(),
                    "one {clear}two {colour 11}" + large + "three");
    write_error("error\n");
  });
  EXPECT_BYTES_EQ(run.error, "error\n");
}

// The screen is written out only when the program is about to wait, so an
// answer file piped in meets few large writes, and a person sees each
// question before the answer is awaited.
TEST(ScreenTest, TheScreenIsWrittenOutBeforeTheProgramWaitsOnly) {
  std::string typed = "2\nA.CFG\ny\n";
  for (int i = 0; i < 2000; ++i) typed += "1\n2\ny\n\n\n";
  typed += "\n5\n";
  for (bool reads_wait : {false, true}) {
    fake_console console;
    console.input = typed;
    console.chunks = {64};
    console.reads_wait = reads_wait;
    fake_files_reset();
    session_result run = run_program(console);
    EXPECT_EQ(run.status, 0);
    auto full_queues = static_cast<int>(run.output.size() >> 16);
    if (reads_wait) {
      EXPECT_GT(fake_screen_writes(), static_cast<int>(typed.size() / 64))
          << "waiting reads";
    } else {
      EXPECT_LE(fake_screen_writes(), full_queues + 4) << "an answer file";
    }
  }
}

}  // namespace
