#include "config/output_open.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "testing/expect_bytes.h"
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
  config_output output{};
  file_status status = open_config_output({name, name_origin::bytes}, mode,
                                          create_kind::in_place, &output);
  *facts = output.facts;
  if (status == file_status::done) {
    EXPECT_TRUE(close_output_file(output.file));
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
  const std::string old =
      "SYSTEM      = WILDCAT3\r\nWORK        = W\r\nATTLIMIT    = 0\r\n";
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

// A system section's lines, from SYSTEM to before ATTLIMIT, as a Create
// writes them, each entry repeated times.
std::string system_lines(int times) {
  std::string lines =
      "SYSTEM      = WILDCAT3\r\nWORK        = W\r\n"
      "QWKDIR      = Q\r\nREPDIR      = R\r\n"
      "PACKER      = ARJ a ! , ARJ e -y !\r\n"
      "APPEND      = Y\r\nATFILTER    = N\r\n"
      "VERBOSE     = Y\r\n";
  for (int i = 0; i < times; ++i) lines += "TCAN        = T\r\n";
  for (int i = 0; i < times; ++i) lines += "PRIVNAME    = P\r\n";
  lines +=
      "LOCSYSOP    = L\r\nHUBSYSOP    = H\r\n"
      "IMPORTTAG   = I, in\r\nEXPORTTAG   = out\r\nLOGFILE     = LOG\r\n";
  return lines;
}

TEST_F(OutputOpenTest,
       TheBackupIsKeptWhenTheFileIsWhatAnInterruptedCreateLeft) {
  const struct {
    const char* name;
    std::string before;
    bool kept;
  } cases[] = {
      {"a system section cut short", "SYSTEM      = WILDCAT3\r\n", true},
      {"its last line cut", "SYSTEM      = WILDCAT3\r\nWORK        = W", true},
      {"its last key cut", "SYSTEM      = WILDCAT3\r\nWOR", true},
      {"every key before ATTLIMIT", system_lines(1), true},
      {"longer than a piece of the look", system_lines(3000), true},
      {"a whole system section", system_lines(1) + "ATTLIMIT    = 0\r\n",
       false},
      {"conference blocks after it",
       system_lines(1) + "ATTLIMIT    = 0\r\n\r\nCONF        = 1\r\n", false},
      {"keys out of their order",
       "SYSTEM      = WILDCAT3\r\nQWKDIR      = Q\r\nWORK        = W\r\n",
       false},
      {"no SYSTEM first", "WORK        = W\r\n", false},
      {"a first line cut", "SYSTEM      = WILD", false},
      {"an empty line", "SYSTEM      = WILDCAT3\r\n\r\n", false},
      {"a line end without its carriage return",
       "SYSTEM      = WILDCAT3\r\nWORK        = W\n", false},
      {"a Ctrl-Z after it", "SYSTEM      = WILDCAT3\r\n\x1a", false},
      {"a key of a block", "SYSTEM      = WILDCAT3\r\nCONF        = 1\r\n",
       false},
      {"a hand-made file", "hello\r\n", false},
  };
  for (const auto& c : cases) {
    for (create_kind kind : {create_kind::in_place, create_kind::replacement}) {
      std::string how =
          kind == create_kind::in_place ? ", in place" : ", replacement";
      fake_files_reset();
      fake_put_file("VOXA.CFG", c.before);
      fake_put_file("VOXA.CFG.bak", "OLDER");
      config_output output{};
      ASSERT_EQ(open_config_output({"VOXA.CFG", name_origin::bytes},
                                   open_mode::write, kind, &output),
                file_status::done)
          << c.name << how;
      EXPECT_TRUE(output.backed_up) << c.name << how;
      if (kind == create_kind::in_place) {
        EXPECT_BYTES_EQ(file("VOXA.CFG.bak"), c.kept ? "OLDER" : c.before)
            << c.name << how;
        EXPECT_TRUE(close_output_file(output.file));
      } else {
        EXPECT_EQ(output.backup_waiting, !c.kept) << c.name << how;
        EXPECT_BYTES_EQ(file("VOXA.CFG.bak.tmp"), c.kept ? "(none)" : c.before)
            << c.name << how;
        EXPECT_BYTES_EQ(file("VOXA.CFG.bak"), "OLDER") << c.name << how;
        EXPECT_EQ(
            replace_config_output({"VOXA.CFG", name_origin::bytes}, output),
            replace_result::replaced)
            << c.name << how;
        EXPECT_BYTES_EQ(file("VOXA.CFG.bak"), c.kept ? "OLDER" : c.before)
            << c.name << how;
      }
      EXPECT_BYTES_EQ(file("VOXA.CFG"), "") << c.name << how;
      EXPECT_FALSE(fake_file_open()) << c.name << how;
    }
  }
  // With no backup to keep, the one there is is made of what it holds.
  fake_files_reset();
  fake_put_file("VOXA.CFG", "SYSTEM      = WILDCAT3\r\n");
  output_file_facts facts{};
  ASSERT_EQ(open_and_close("VOXA.CFG", open_mode::write, &facts),
            file_status::done);
  EXPECT_BYTES_EQ(file("VOXA.CFG.bak"), "SYSTEM      = WILDCAT3\r\n");
}

TEST_F(OutputOpenTest,
       AReplacementLeavesEverythingAsItWasUntilItsPlaceIsTaken) {
  const std::string old = system_lines(1) + "ATTLIMIT    = 0\r\n";
  const struct {
    const char* name;
    std::function<void()> arrange;
    file_status status;
    bool there;
  } cases[] = {
      {"a file that was there", [] {}, file_status::done, true},
      {"a file the open makes", [] {}, file_status::done, false},
      {"a copy for the backup that cannot be made",
       [] { fake_put_directory("VOXA.CFG.bak.tmp"); }, file_status::failed,
       true},
      {"a replacement that cannot be made",
       [] { fake_put_directory("VOXA.CFG.new.tmp"); }, file_status::failed,
       true},
      {"a folder that takes no new file", [] { fake_refuse_new_files(); },
       file_status::failed, true},
      {"another session holds the file", [] { fake_hold_lock("VOXA.CFG"); },
       file_status::failed, true},
  };
  for (const auto& c : cases) {
    for (bool discarded : {false, true}) {
      std::string how = discarded ? ", discarded" : ", replaced";
      fake_files_reset();
      if (c.there) {
        fake_put_file("VOXA.CFG", old);
        fake_put_file("VOXA.CFG.bak", "OLDER");
      }
      c.arrange();
      config_output output{};
      const file_name name{"VOXA.CFG", name_origin::bytes};
      ASSERT_EQ(open_config_output(name, open_mode::write,
                                   create_kind::replacement, &output),
                c.status)
          << c.name << how;
      const char* none = "(none)";
      EXPECT_BYTES_EQ(file("VOXA.CFG"), c.there ? old : "") << c.name << how;
      if (c.status == file_status::failed) {
        EXPECT_FALSE(fake_file_open()) << c.name << how;
        EXPECT_BYTES_EQ(file("VOXA.CFG.bak"), "OLDER") << c.name << how;
        EXPECT_EQ(file("VOXA.CFG.bak.tmp"), none) << c.name << how;
        EXPECT_EQ(file("VOXA.CFG.new.tmp"), none) << c.name << how;
        break;
      }
      std::size_t written = 0;
      EXPECT_EQ(write_output_file(output.file, "NEW\r\n", 5, &written),
                file_status::done);
      EXPECT_BYTES_EQ(file("VOXA.CFG.new.tmp"), "NEW\r\n") << c.name << how;
      if (discarded) {
        discard_config_output(name, output);
      } else {
        EXPECT_EQ(replace_config_output(name, output), replace_result::replaced)
            << c.name << how;
      }
      EXPECT_FALSE(fake_file_open()) << c.name << how;
      EXPECT_BYTES_EQ(file("VOXA.CFG"), !discarded ? "NEW\r\n"
                                        : c.there  ? old
                                                   : none)
          << c.name << how;
      EXPECT_BYTES_EQ(file("VOXA.CFG.bak"), !c.there    ? none
                                            : discarded ? "OLDER"
                                                        : old)
          << c.name << how;
      EXPECT_EQ(file("VOXA.CFG.bak.tmp"), none) << c.name << how;
      EXPECT_EQ(file("VOXA.CFG.new.tmp"), none) << c.name << how;
      EXPECT_EQ(fake_files_misuse(), "") << c.name << how;
    }
  }
}

TEST_F(OutputOpenTest, WhatAKilledSessionLeftBesideTheFileIsRemovedAtItsOpen) {
  for (open_mode mode : {open_mode::write, open_mode::append}) {
    fake_files_reset();
    fake_put_file("VOXA.CFG", "SYSTEM      = WILDCAT3\r\n");
    fake_put_file("VOXA.CFG.new.tmp", "SYSTEM      = WILD");
    fake_put_file("VOXA.CFG.bak.tmp", "SYSTEM");
    output_file_facts facts{};
    ASSERT_EQ(open_and_close("VOXA.CFG", mode, &facts), file_status::done);
    EXPECT_EQ(file("VOXA.CFG.new.tmp"), "(none)");
    EXPECT_EQ(file("VOXA.CFG.bak.tmp"), "(none)");
  }
}

}  // namespace
