#include "config/config_file.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/file_system_fake.h"
#include "testing/system_fake.h"

namespace {

// Opens name in a fresh file system.
void open_named(const char* name, open_mode mode) {
  fake_files_reset();
  fake_system_reset("");
  ASSERT_EQ(open_config_file_named(name, mode), file_status::done);
}

TEST(ConfigFileTest, LinesAreWrittenWholeAcrossManyBuffers) {
  open_named("MANY.CFG", open_mode::write);
  std::string expected;
  for (int i = 0; i < 5000; ++i) {
    std::string value(i % 80, static_cast<char>('a' + i % 26));
    append_config_setting(key_translate, value.c_str());
    expected += key_translate + value + "\r\n";
  }
  EXPECT_TRUE(close_config_file());
  EXPECT_EQ(fake_files().at("MANY.CFG"), expected);
}

TEST(ConfigFileTest, TheFileEndsWithAWholeLineOnceWrittenOut) {
  // The buffer goes out whenever it fills, in the middle of a line; written
  // out before a wait, the file ends where the lines end.
  open_named("WAIT.CFG", open_mode::write);
  std::string expected;
  for (int i = 0; i < 1000; ++i) {
    append_config_setting(key_conf, std::to_string(i).c_str());
    expected += key_conf + std::to_string(i) + "\r\n";
  }
  EXPECT_EQ(write_out_config_file(), file_status::done);
  EXPECT_EQ(fake_files().at("WAIT.CFG"), expected);
  EXPECT_TRUE(close_config_file());
  EXPECT_EQ(fake_files().at("WAIT.CFG"), expected);
}

TEST(ConfigFileTest, AFullDiskDropsTheLinesAndIsTold) {
  // Many times the lines that the buffer holds, every hand-over failing:
  // none may be kept beyond the buffer's end.
  open_named("FULL.CFG", open_mode::write);
  for (int i = 0; i < 20000; ++i) {
    append_config_setting(key_translate, std::string(79, 'x').c_str());
  }
  EXPECT_FALSE(close_config_file());
  EXPECT_EQ(fake_files().at("FULL.CFG"), "");
  EXPECT_EQ(fake_files_misuse(), "");
}

}  // namespace
