#include "config/config_file.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/expect_bytes.h"
#include "testing/file_system_fake.h"
#include "testing/session.h"

namespace {

// Runs body with name open in a fresh file system; returns what it left.
template <typename Body>
session_result with_open_file(const char* name, const Body& body) {
  fake_files_reset();
  return run_call({}, [&] {
    ASSERT_EQ(open_config_file_named(name, open_mode::write),
              file_status::done);
    body();
  });
}

TEST(ConfigFileTest, LinesAreWrittenWholeAcrossManyBuffers) {
  std::string expected;
  session_result run = with_open_file("MANY.CFG", [&] {
    for (int i = 0; i < 5000; ++i) {
      std::string value(i % 80, static_cast<char>('a' + i % 26));
      EXPECT_EQ(append_config_setting(key_translate, value.c_str()),
                file_status::done);
      expected += key_translate + value + "\r\n";
    }
    EXPECT_TRUE(close_config_file());
  });
  EXPECT_EQ(run.problems, "");
  EXPECT_BYTES_EQ(run.files.at("MANY.CFG"), expected);
}

TEST(ConfigFileTest, TheFileEndsWithAWholeLineOnceWrittenOut) {
  // The buffer goes out whenever it fills, in the middle of a line; written
  // out before a wait, the file ends where the lines end.
  std::string expected;
  session_result run = with_open_file("WAIT.CFG", [&] {
    for (int i = 0; i < 1000; ++i) {
      append_config_setting(key_conf, std::to_string(i).c_str());
      expected += key_conf + std::to_string(i) + "\r\n";
    }
    EXPECT_EQ(write_out_config_file(), file_status::done);
    EXPECT_BYTES_EQ(fake_files().at("WAIT.CFG"), expected);
    EXPECT_EQ(fake_syncs(), 1);
    EXPECT_TRUE(close_config_file());
  });
  EXPECT_BYTES_EQ(run.files.at("WAIT.CFG"), expected);
}

TEST(ConfigFileTest, AFullDiskDropsTheLinesAndIsTold) {
  // Many times the lines that the buffer holds, every hand-over failing:
  // none may be kept beyond the buffer's end.
  session_result run = with_open_file("FULL.CFG", [] {
    for (int i = 0; i < 20000; ++i) {
      append_config_setting(key_translate, std::string(79, 'x').c_str());
    }
    EXPECT_FALSE(close_config_file());
  });
  EXPECT_BYTES_EQ(run.files.at("FULL.CFG"), "");
  EXPECT_EQ(run.problems, "");
}

}  // namespace
