// End-to-end tests of the lock that a session holds on the file it writes:
// every command that writes, replaces or removes a file honours it, whether
// another session or another program (with flock) holds it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/end_to_end.h"
#include "testing/expect_bytes.h"
#include "testing/injected_faults.h"
#include "testing/sessions.h"

namespace end_to_end {
namespace {

// The name's line, and its cause after the screen's one message.
const std::string refused_open =
    "zeph: line 2: Error: Can't open file for writing! L.CFG: another session "
    "of zeph or another program holds its lock\n";
const std::string refused_backup =
    "zeph: line 2: Error: Can't open file for writing! X.CFG: its backup, the "
    "name with .bak, cannot be made\n";
const std::string refused_delete = "zeph: line 3: Error: Permission denied!\n";

// The commands that another session may try on a held file, each a row:
// what it types and what it says on standard error.
const struct {
  const char* name;
  const char* typed;  // before the file's name
  const char* after;  // after it
  const std::string* told;
} other_commands[] = {
    {"Create", "1\n", "\n5\n", &refused_open},
    {"Add", "2\n", "\n5\n", &refused_open},
    {"Delete", "3\n", "\ny\n5\n", &refused_delete},
};

TEST_F(ZephTest, EveryCommandRefusesAFileThatAnotherSessionWrites) {
  if (as_windows_program()) GTEST_SKIP() << "needs POSIX file locks";
  const std::string old = "SYSTEM      = WILDCAT3\r\n";
  // The first session adds to the file, or creates it anew; it waits at a
  // question with the file open.
  const std::string created =
      "SYSTEM      = WILDCAT3\r\nWORK        = W\r\nQWKDIR      = Q\r\n"
      "REPDIR      = R\r\nPACKER      = ARJ a ! , ARJ e -y !\r\n"
      "APPEND      = Y\r\nATFILTER    = N\r\nVERBOSE     = Y\r\n"
      "LOCSYSOP    = L\r\nHUBSYSOP    = H\r\nLOGFILE     = LOG\r\n"
      "ATTLIMIT    = 0\r\n";
  const std::string create_rest =
      "W\nQ\nR\n3\ny\nn\ny\n\n\n\nL\nH\n\n\n\n\nLOG\n0\n\n\n5\n";
  const struct {
    const char* name;
    std::string typed;
    std::string waits_at;
    std::string rest;
    std::string written;
    // With --strict: the file held from its open to the rename of the new
    // one over it.
    bool strict;
  } firsts[] = {
      {"Add", "2\nL.CFG\ny\n" + block_answers + "1\n12\n",
       "Allow private messages? {Y/N}: ", "n\n\n\n\n5\n",
       old + repeated(block_lines, 2), false},
      {"Create", "1\nL.CFG\n3\n", "Work Directory: ", create_rest, created,
       false},
      {"Create --strict", "1\nL.CFG\n3\n", "Work Directory: ", create_rest,
       created, true},
  };
  for (const auto& first_command : firsts) {
    write_file("L.CFG", old);
    fs::remove(path("L.CFG.bak"));
    std::vector<std::string> command = zeph_nopause();
    if (first_command.strict) command.push_back("--strict");
    child_process first = start_child(command, directory_);
    send_input(first, first_command.typed);
    ASSERT_TRUE(wait_for_output(first, first_command.waits_at, 10))
        << first_command.name;
    ASSERT_TRUE(wait_until_sleeping(first, 10)) << first_command.name;
    // The first session's backup, of a Create, is the file as it was.
    const std::string backup = read_file("L.CFG.bak");
    for (const auto& c : other_commands) {
      child_result second = run(std::string(c.typed) + "L.CFG" + c.after);
      EXPECT_EQ(second.status, 1) << first_command.name << ", " << c.name;
      EXPECT_BYTES_EQ(second.error, *c.told)
          << first_command.name << ", " << c.name;
      EXPECT_TRUE(exists("L.CFG")) << first_command.name << ", " << c.name;
    }
    EXPECT_BYTES_EQ(read_file("L.CFG.bak"), backup) << first_command.name;
    send_input(first, first_command.rest);
    close_input(first);
    child_result result = finish_child(first, 10);
    EXPECT_EQ(result.status, 0) << first_command.name;
    // Every answer of the first session is in the file.
    EXPECT_BYTES_EQ(read_file("L.CFG"), first_command.written)
        << first_command.name;
  }
}

TEST_F(ZephTest, EveryCommandRefusesAFileThatAnotherProgramLocks) {
  if (as_windows_program()) GTEST_SKIP() << "needs POSIX file locks";
  const std::string old = "SYSTEM      = WILDCAT3\r\n";
  write_file("L.CFG", old);
  for (int kind : {LOCK_EX, LOCK_SH}) {
    int held = open(path("L.CFG").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0) << std::strerror(errno);
    ASSERT_EQ(flock(held, kind), 0) << std::strerror(errno);
    for (const auto& c : other_commands) {
      child_result result = run(std::string(c.typed) + "L.CFG" + c.after);
      EXPECT_EQ(result.status, 1) << c.name << " " << kind;
      EXPECT_BYTES_EQ(result.error, *c.told) << c.name << " " << kind;
      EXPECT_BYTES_EQ(read_file("L.CFG"), old) << c.name << " " << kind;
    }
    EXPECT_FALSE(exists("L.CFG.bak")) << kind;
    close(held);
  }
  // Free again: the Delete goes through.
  EXPECT_EQ(run("3\nL.CFG\ny\n5\n").status, 0);
  EXPECT_FALSE(exists("L.CFG"));
}

TEST_F(ZephTest, CreateNeverReplacesABackupThatIsHeld) {
  if (as_windows_program()) GTEST_SKIP() << "needs POSIX file locks";
  // A whole file, whose backup a Create makes.
  const std::string old = "SYSTEM      = WILDCAT2\r\nATTLIMIT    = 0\r\n";
  const std::string backup = "SYSTEM      = WILDCAT3\r\n";
  // Held by another session that adds to it, or by another program.
  for (bool by_session : {true, false}) {
    const char* name = by_session ? "a session" : "a program";
    write_file("X.CFG", old);
    write_file("X.CFG.bak", backup);
    child_process adding;
    int held = -1;
    if (by_session) {
      adding = start();
      send_input(adding, "2\nX.CFG.bak\ny\n1\n");
      ASSERT_TRUE(wait_for_output(adding, "Hub Conference Number: ", 10));
      ASSERT_TRUE(wait_until_sleeping(adding, 10));
    } else {
      held = open(path("X.CFG.bak").c_str(), O_RDONLY | O_CLOEXEC);
      ASSERT_GE(held, 0) << std::strerror(errno);
      ASSERT_EQ(flock(held, LOCK_EX), 0) << std::strerror(errno);
    }
    child_result result = run("1\nX.CFG\n5\n");
    // As for any backup that cannot be made: the file as it was.
    EXPECT_EQ(result.status, 1) << name;
    EXPECT_BYTES_EQ(result.error, refused_backup) << name;
    EXPECT_BYTES_EQ(read_file("X.CFG"), old) << name;
    EXPECT_FALSE(exists("X.CFG.bak.tmp")) << name;
    if (by_session) {
      send_input(adding, "12\nn\n\n\n\n5\n");
      close_input(adding);
      EXPECT_EQ(finish_child(adding, 10).status, 0) << name;
      EXPECT_BYTES_EQ(read_file("X.CFG.bak"), backup + block_lines) << name;
    } else {
      close(held);
      EXPECT_BYTES_EQ(read_file("X.CFG.bak"), backup) << name;
    }
  }
}

TEST_F(ZephTest, AddsNoRemovesOnlyTheFileItsOpenMade) {
  if (as_windows_program()) GTEST_SKIP() << "needs POSIX signals and renames";
  child_process adding = start();
  send_input(adding, "2\nNEW.CFG\n");
  ASSERT_TRUE(wait_for_output(adding, "Are you sure you want to add", 10));
  ASSERT_TRUE(wait_until_sleeping(adding, 10));
  // Meanwhile the file it made is moved away, and another takes its name.
  fs::rename(path("NEW.CFG"), path("MOVED.CFG"));
  write_file("NEW.CFG", "theirs");
  send_input(adding, "n\n5\n");
  close_input(adding);
  EXPECT_EQ(finish_child(adding, 10).status, 0);
  EXPECT_BYTES_EQ(read_file("NEW.CFG"), "theirs");
  // Unmoved, the file it made goes.
  fs::remove(path("MOVED.CFG"));
  EXPECT_EQ(run("2\nMINE.CFG\nn\n5\n").status, 0);
  EXPECT_FALSE(exists("MINE.CFG"));
}

TEST_F(ZephTest, InjectedLocksThatTheFileSystemLacksLeaveItWrittenUnlocked) {
  if (!interposer_applies()) GTEST_SKIP() << no_interposer;
  const std::string old = "SYSTEM      = WILDCAT2\r\nATTLIMIT    = 0\r\n";
  // Some network file systems have no locks: each command goes on as it
  // did before locks were taken at all.
  const struct {
    const char* name;
    std::string typed;
    std::vector<std::string> arguments;
    std::string file;  // what EXAMPLE.CFG holds after; "(none)" when gone
    std::string backup;
  } cases[] = {
      {"Create", create_session{}.typed(), {}, example_file, old},
      {"Create --strict",
       create_session{}.typed(),
       {"--strict"},
       example_file,
       old},
      {"Add",
       "2\nEXAMPLE.CFG\ny\n" + block_answers + "\n5\n",
       {},
       old + block_lines,
       "(none)"},
      {"Delete", "3\nEXAMPLE.CFG\ny\n5\n", {}, "(none)", "(none)"},
  };
  for (const char* error : {"ENOLCK", "EOPNOTSUPP"}) {
    for (const auto& c : cases) {
      std::string when = std::string(c.name) + ", " + error;
      write_file("EXAMPLE.CFG", old);
      fs::remove(path("EXAMPLE.CFG.bak"));
      // The backup there too, for the lock that the rename over it takes.
      if (c.backup != "(none)") write_file("EXAMPLE.CFG.bak", "OLDER");
      child_result result = run_with_faults(
          directory_, std::string("flock,") + error, c.typed, c.arguments);
      EXPECT_EQ(result.status, 0) << when;
      EXPECT_BYTES_EQ(result.error, "") << when;
      EXPECT_BYTES_EQ(
          exists("EXAMPLE.CFG") ? read_file("EXAMPLE.CFG") : "(none)", c.file)
          << when;
      if (c.backup != "(none)") {
        EXPECT_BYTES_EQ(read_file("EXAMPLE.CFG.bak"), c.backup) << when;
      }
      // Each lock was asked for, and refused.
      EXPECT_TRUE(called_in_order(directory_, {"flock EXAMPLE.CFG failed"}))
          << when;
    }
  }
}

TEST_F(ZephTest, InjectedALockThatAnInterruptEndedIsAskedForAgain) {
  if (!interposer_applies()) GTEST_SKIP() << no_interposer;
  // Asked again, the lock is found held: an interrupted one is no file
  // system without locks.
  const std::string old = "SYSTEM      = WILDCAT3\r\n";
  write_file("L.CFG", old);
  int held = open(path("L.CFG").c_str(), O_RDONLY | O_CLOEXEC);
  bool locked = held >= 0 && flock(held, LOCK_EX) == 0;
  for (const auto& c : other_commands) {
    if (!locked) break;
    child_result result =
        run_with_faults(directory_, "flock,EINTR,times=1",
                        std::string(c.typed) + "L.CFG" + c.after);
    EXPECT_EQ(result.status, 1) << c.name;
    EXPECT_BYTES_EQ(result.error, *c.told) << c.name;
    EXPECT_BYTES_EQ(read_file("L.CFG"), old) << c.name;
  }
  if (held >= 0) close(held);
  EXPECT_TRUE(locked) << std::strerror(errno);
}

TEST_F(ZephTest, InjectedANameGoneBeforeItsLockIsOpenedAgain) {
  if (!interposer_applies()) GTEST_SKIP() << no_interposer;
  // Between the open and the lock another session's Delete removes the
  // name: the lock then holds a file that no name reaches, and the lines
  // written to it would be lost.
  write_file("X.CFG", "SYSTEM      = WILDCAT3\r\n");
  child_result result =
      run_with_faults(directory_, "flock,UNLINK,name=X.CFG,times=1",
                      "2\nX.CFG\ny\n" + block_answers + "\n5\n");
  EXPECT_EQ(result.status, 0) << result.error;
  // Made anew under the name, with the blocks.
  EXPECT_BYTES_EQ(exists("X.CFG") ? read_file("X.CFG") : "(none)", block_lines);
  EXPECT_TRUE(
      called_in_order(directory_, {"open X.CFG", "flock X.CFG", "close X.CFG",
                                   "open X.CFG", "flock X.CFG"}));
}

}  // namespace
}  // namespace end_to_end
