#include "config/output_open.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "testing/file_system_fake.h"

namespace {

// Returns the file that name holds, or "(none)".
std::string file(const std::string& name) {
  auto found = fake_files().find(name);
  return found == fake_files().end() ? "(none)" : found->second;
}

// Opens name in mode and closes it again. Returns what the open gave.
file_status open_and_close(const char* name, open_mode mode,
                           output_file_facts* facts) {
  os_file handle = 0;
  file_status status =
      open_config_output({name, name_origin::bytes}, mode, &handle, facts);
  if (status == file_status::done) {
    EXPECT_TRUE(close_output_file(handle));
  }
  return status;
}

class OutputOpenTest : public testing::Test {
 protected:
  void SetUp() override { fake_files_reset(); }
};

TEST_F(OutputOpenTest, CreateKeepsTheOldBytesAsTheBackupAndEmptiesTheFile) {
  const std::string old = std::string(70000, 'x') + "\r\nLAST\r\n";
  const struct {
    const char* name;
    const char* before;  // nullptr: no such file
    const char* older_backup;
    const char* file_after;
    std::string backup_after;
    open_mode mode;
    bool created;
  } cases[] = {
      {"a file with lines", "SYSTEM      = WILDCAT3\r\n", nullptr, "",
       "SYSTEM      = WILDCAT3\r\n", open_mode::write, false},
      {"a file larger than a piece of the copy", old.c_str(), nullptr, "", old,
       open_mode::write, false},
      {"one generation: the older backup replaced", "NEW\r\n", "OLDER\r\n", "",
       "NEW\r\n", open_mode::write, false},
      {"an empty file makes none", "", "OLDER\r\n", "", "OLDER\r\n",
       open_mode::write, false},
      {"a missing file makes none", nullptr, nullptr, "", "(none)",
       open_mode::write, true},
      {"add keeps the file as it is", "KEEP\r\n", nullptr, "KEEP\r\n", "(none)",
       open_mode::append, false},
  };
  for (const auto& c : cases) {
    fake_files_reset();
    if (c.before != nullptr) fake_put_file("VOXA.CFG", c.before);
    if (c.older_backup != nullptr) {
      fake_put_file("VOXA.CFG.bak", c.older_backup);
    }
    output_file_facts facts{};
    ASSERT_EQ(open_and_close("VOXA.CFG", c.mode, &facts), file_status::done)
        << c.name;
    EXPECT_EQ(file("VOXA.CFG"), c.file_after) << c.name;
    EXPECT_EQ(file("VOXA.CFG.bak"), c.backup_after) << c.name;
    EXPECT_EQ(file("VOXA.CFG.bak.tmp"), "(none)") << c.name;
    EXPECT_EQ(facts.created, c.created) << c.name;
    EXPECT_EQ(facts.size, std::string(c.file_after).size()) << c.name;
    EXPECT_EQ(fake_files_misuse(), "") << c.name;
  }
}

TEST_F(OutputOpenTest, ABackupThatCannotBeMadeLeavesEverythingAsItWas) {
  const std::string old = "SYSTEM      = WILDCAT3\r\nWORK        = W\r\n";
  const struct {
    const char* name;
    std::function<void()> arrange;
  } cases[] = {
      {"the backup's name is a directory",
       [] { fake_put_directory("VOXA.CFG.bak"); }},
      {"no room for the copy", [] { fake_set_room(10); }},
      {"a folder where no file can be made", [] { fake_refuse_new_files(); }},
      {"a copy that cannot be synced", [] { fake_fail_syncs(); }},
      {"another session holds the file", [] { fake_hold_lock("VOXA.CFG"); }},
  };
  for (const auto& c : cases) {
    fake_files_reset();
    fake_put_file("VOXA.CFG", old);
    fake_put_file("VOXA.CFG.bak", "OLDER");
    c.arrange();
    output_file_facts facts{};
    EXPECT_EQ(open_and_close("VOXA.CFG", open_mode::write, &facts),
              file_status::failed)
        << c.name;
    EXPECT_EQ(file("VOXA.CFG"), old) << c.name;
    EXPECT_EQ(file("VOXA.CFG.bak"), "OLDER") << c.name;
    EXPECT_EQ(file("VOXA.CFG.bak.tmp"), "(none)") << c.name;
    EXPECT_FALSE(fake_file_open()) << c.name;
    EXPECT_EQ(fake_files_misuse(), "") << c.name;
  }
}

TEST_F(OutputOpenTest, ACopyLeftByASessionThatEndedWhileCopyingIsReplaced) {
  fake_put_file("VOXA.CFG", "NEW\r\n");
  fake_put_file("VOXA.CFG.bak.tmp", "HALF");
  output_file_facts facts{};
  ASSERT_EQ(open_and_close("VOXA.CFG", open_mode::write, &facts),
            file_status::done);
  EXPECT_EQ(file("VOXA.CFG.bak"), "NEW\r\n");
  EXPECT_EQ(file("VOXA.CFG.bak.tmp"), "(none)");
}

TEST_F(OutputOpenTest, AnotherSessionsLockRefusesAddToo) {
  fake_put_file("VOXA.CFG", "KEEP\r\n");
  fake_hold_lock("VOXA.CFG");
  output_file_facts facts{};
  EXPECT_EQ(open_and_close("VOXA.CFG", open_mode::append, &facts),
            file_status::failed);
  EXPECT_EQ(file("VOXA.CFG"), "KEEP\r\n");
}

}  // namespace
