// End-to-end tests of the configuration file on disk while the program
// runs: the lines there as they are answered, the backup, the lock between
// two sessions, a file that cannot be opened, written or deleted, a file
// size limit and a full disk, whole lines after a kill, and where Add
// appends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <string>

#include "testing/child_process.h"
#include "testing/end_to_end.h"
#include "testing/expect_bytes.h"
#include "testing/sessions.h"

namespace end_to_end {
namespace {

TEST_F(ZephTest, TheFileKeepsPaceWithTheAnswers) {
  const std::string answered =
      "SYSTEM      = WILDCAT3\r\n"
      "WORK        = W\r\n"
      "QWKDIR      = Q\r\n";
  child_process child = start();
  send_input(child, "1\nP.CFG\n3\nW\nQ\n");
  ASSERT_TRUE(wait_for_output(child, "REP Directory: ", 10));
  // The operator may never come back: what was answered is on disk already.
  EXPECT_BYTES_EQ(read_file("P.CFG"), answered);
  if (as_windows_program()) {
    close_input(child);
    finish_child(child, 30);
    return;
  }
  send_signal(child, SIGKILL);
  EXPECT_EQ(finish_child(child, 10).signal, SIGKILL);
  EXPECT_BYTES_EQ(read_file("P.CFG"), answered);
}

TEST_F(ZephTest, AFileThatCannotBeOpenedIsToldAndTheMenuFollows) {
  fs::create_directory(path("dir"));
  // The screen's one message; standard error says why.
  const std::string message =
      "zeph: line 2: Error: Can't open file for writing! ";
  const struct {
    const char* name;
    std::string error;
  } cases[] = {
      {"missing/X.CFG",
       message + "missing/X.CFG: a folder of the name does not exist\n"},
      {"", message + "no name was given\n"},
      {"dir", message + "dir: a folder, not a file\n"},
  };
  for (const char* choice : {"1", "2"}) {
    for (const auto& c : cases) {
      const char* name = c.name;
      child_result result = run(std::string(choice) + "\n" + name + "\n5\n");
      EXPECT_EQ(result.status, 1) << choice << " " << name;
      EXPECT_BYTES_EQ(result.error, c.error) << choice << " " << name;
      EXPECT_BYTES_EQ(
          result.output,
          banner + menu + "\nName of Configuration File: " + cannot_open + menu)
          << choice << " " << name;
    }
  }
  EXPECT_FALSE(exists("missing"));
}

TEST_F(ZephTest, UnderWineADeviceOrAStreamIsNoFileToWriteOrDelete) {
  if (!as_windows_program()) GTEST_SKIP() << "Windows' names";
  write_file("VOXA.CFG", "keep");
  const struct {
    const char* name;
    const char* cause;
  } cases[] = {
      {"NUL:", "a device name, not a file"},
      {"COM5:", "a device name, not a file"},
      {"nul:.txt", "a device name, not a file"},
      {"VOXA.CFG:x",
       "a colon, which Windows takes for a stream of another file"},
      {"VOXA.CFG.", "Windows drops the dot or space that ends the name"},
  };
  // One session, a Create and an Add of each name, each back at the menu: a
  // Windows program starts slowly under Wine.
  std::string typed;
  std::string error;
  std::string output = banner + menu;
  int line = 0;
  for (const auto& c : cases) {
    for (const char* choice : {"1", "2"}) {
      typed += std::string(choice) + "\n" + c.name + "\n";
      line += 2;
      error += "zeph: line " + std::to_string(line) +
               ": Error: Can't open file for writing! " + c.name + ": " +
               c.cause + "\n";
      output += "\nName of Configuration File: " + cannot_open + menu;
    }
  }
  child_result result = run(typed + "5\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_BYTES_EQ(result.error, error);
  EXPECT_BYTES_EQ(result.output, output);
  EXPECT_BYTES_EQ(read_file("VOXA.CFG"), "keep");
  // Delete says of a device with a colon what it says of the device.
  child_result deleted = run("3\nNUL\ny\n3\nNUL:\ny\n3\nCOM5:\ny\n5\n");
  EXPECT_BYTES_EQ(deleted.error,
                  "zeph: line 3: Error: No such file or directory!\n"
                  "zeph: line 6: Error: No such file or directory!\n"
                  "zeph: line 9: Error: No such file or directory!\n");
}

TEST_F(ZephTest, UnderWineALongPathNameIsTheFileThatItNames) {
  if (!as_windows_program()) GTEST_SKIP() << "Windows' names";
  // Wine's drive Z: is the root of the POSIX file system.
  std::string folder = "Z:" + directory_;
  std::replace(folder.begin(), folder.end(), '/', '\\');
  const std::string name = "\\\\?\\" + folder + "\\LONG.CFG";
  write_file("LONG.CFG", "keep");
  create_session session;
  session.name = name + "\n";
  child_result created = run(session.typed());
  EXPECT_EQ(created.status, 0) << created.error;
  EXPECT_BYTES_EQ(read_file("LONG.CFG"), example_file);
  EXPECT_BYTES_EQ(read_file("LONG.CFG.bak"), "keep");
  std::vector<std::string> check = zeph();
  check.insert(check.end(), {"--check", name});
  child_result checked = run_child(check, "", directory_);
  EXPECT_EQ(checked.status, 0) << checked.error;
  EXPECT_EQ(checked.error, "");
  // The rest of the device namespace is a device's.
  const std::string device = "\\\\.\\" + folder + "\\DEVICE.CFG";
  child_result refused = run("2\n" + device + "\n5\n");
  EXPECT_EQ(refused.status, 1);
  EXPECT_BYTES_EQ(refused.error,
                  "zeph: line 2: Error: Can't open file for writing! " +
                      device + ": a device name, not a file\n");
  EXPECT_FALSE(exists("DEVICE.CFG"));
}

TEST_F(ZephTest, AFailedWriteIsTold) {
  if (as_windows_program() || !fs::exists("/dev/full")) {
    GTEST_SKIP() << "needs /dev/full";
  }
  child_result result = run("2\n/dev/full\ny\n1\n2\ny\n\n\n\n5\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_BYTES_EQ(result.error,
                  "zeph: line 9: Error: Can't write file!\n"
                  "zeph: /dev/full: the configuration file could not be "
                  "written\n");
  const std::string tail =
      "\nLocal Conference Number (Enter exits): "
      "\n\t\aError: Can't write file!\n" +
      pause + menu;
  EXPECT_BYTES_EQ(result.output.substr(result.output.size() - tail.size()),
                  tail);
}

TEST_F(ZephTest, ADeviceThatAnotherProgramLockedIsStillWritten) {
  if (as_windows_program()) GTEST_SKIP() << "needs POSIX file locks";
  // A device is shared by every program, and runs side by side write to
  // it: its lock guards nothing, and a held one refuses no session.
  int held = open("/dev/zero", O_WRONLY);
  bool locked = held >= 0 && flock(held, LOCK_EX | LOCK_NB) == 0;
  child_result result = run("2\n/dev/zero\ny\n" + block_answers + "\n5\n");
  if (held >= 0) close(held);
  ASSERT_TRUE(locked);
  EXPECT_EQ(result.status, 0);
  EXPECT_BYTES_EQ(result.error, "");
}

TEST_F(ZephTest, AFailedDeleteIsToldAfterTheConfirmation) {
  const std::string question = "\nName of Configuration file to DELETE: ";
  const std::string sure = "\nAre you sure you want to DELETE this file? ";
  const std::string not_found =
      "\a\n\tError: No such file or directory!\n" + pause;
  const std::string denied = "\a\n\tError: Permission denied!\n" + pause;
  fs::create_directory(path("dir"));
  write_file("RO.CFG", "keep");
  // chmod a-w, the read-only attribute of POSIX.
  fs::permissions(path("RO.CFG"), fs::perms::owner_read);
  const struct {
    const char* name;
    std::string message;
  } cases[] = {
      {"MISSING.CFG", not_found}, {"", not_found},
      {"nodir/X.CFG", not_found}, {"dir", denied},
      {"RO.CFG", denied},
  };
  for (const auto& c : cases) {
    child_result result = run(std::string("3\n") + c.name + "\ny\n5\n");
    EXPECT_EQ(result.status, 1) << c.name;
    EXPECT_BYTES_EQ(
        result.error,
        "zeph: line 3: " + c.message.substr(3, c.message.find('\n', 3) - 2))
        << c.name;
    EXPECT_BYTES_EQ(result.output,
                    banner + menu + question + sure + c.message + menu)
        << c.name;
  }
  EXPECT_TRUE(fs::is_directory(path("dir")));
  EXPECT_EQ(read_file("RO.CFG"), "keep");
}

TEST_F(ZephTest, CreateKeepsWhatItReplacesAsOneBackup) {
  const std::string old = "SYSTEM      = WILDCAT2\r\nWORK        = OLD\r\n";
  write_file("EXAMPLE.CFG", old);
  child_result first = run(create_session{}.typed());
  EXPECT_EQ(first.status, 0);
  EXPECT_BYTES_EQ(first.output, banner + menu + example_questions + menu);
  EXPECT_BYTES_EQ(read_file("EXAMPLE.CFG"), example_file);
  EXPECT_BYTES_EQ(read_file("EXAMPLE.CFG.bak"), old);
  // One generation: the next Create keeps what the first one wrote.
  create_session second;
  second.version = "2\n";
  EXPECT_EQ(run(second.typed()).status, 0);
  EXPECT_BYTES_EQ(read_file("EXAMPLE.CFG.bak"), example_file);
  EXPECT_FALSE(exists("EXAMPLE.CFG.bak.tmp"));
  // Add keeps none: it replaces nothing.
  fs::remove(path("EXAMPLE.CFG.bak"));
  EXPECT_EQ(run("2\nEXAMPLE.CFG\ny\n\n5\n").status, 0);
  EXPECT_FALSE(exists("EXAMPLE.CFG.bak"));
}

TEST_F(ZephTest, AnInterruptRightAfterTheNameLeavesTheOldFileInTheBackup) {
  if (as_windows_program()) GTEST_SKIP() << "needs POSIX signals";
  const std::string old = example_file;
  write_file("EXAMPLE.CFG", old);
  child_process child = start();
  send_input(child, "1\nEXAMPLE.CFG\n");
  ASSERT_TRUE(wait_for_output(child, "Wildcat! Version # {2 or 3}: ", 10));
  send_signal(child, SIGINT);
  EXPECT_EQ(finish_child(child, 10).signal, SIGINT);
  EXPECT_BYTES_EQ(read_file("EXAMPLE.CFG"), "");
  EXPECT_BYTES_EQ(read_file("EXAMPLE.CFG.bak"), old);
}

TEST_F(ZephTest, ABackupThatCannotBeMadeRefusesTheCreateAndChangesNothing) {
  const std::string old = "SYSTEM      = WILDCAT2\r\n";
  const struct {
    const char* name;
    bool backup_is_directory;
    bool folder_read_only;
  } cases[] = {
      {"the backup's name is a directory", true, false},
      {"a folder that takes no new file", false, true},
  };
  for (const auto& c : cases) {
    if (c.folder_read_only && geteuid() == 0) {
      // Root writes into any folder; the fake file system's test covers it.
      continue;
    }
    write_file("EXAMPLE.CFG", old);
    if (c.backup_is_directory) fs::create_directory(path("EXAMPLE.CFG.bak"));
    if (c.folder_read_only) {
      fs::permissions(directory_,
                      fs::perms::owner_read | fs::perms::owner_exec);
    }
    child_result result = run("1\nEXAMPLE.CFG\n5\n");
    fs::permissions(directory_, fs::perms::owner_all);
    // A failed open of an answer file's: told on standard error, status 1.
    EXPECT_EQ(result.status, 1) << c.name;
    EXPECT_BYTES_EQ(result.error,
                    "zeph: line 2: Error: Can't open file for writing! "
                    "EXAMPLE.CFG: its backup, the name with .bak, cannot be "
                    "made\n")
        << c.name;
    EXPECT_BYTES_EQ(
        result.output,
        banner + menu + "\nName of Configuration File: " + cannot_open + menu)
        << c.name;
    EXPECT_BYTES_EQ(read_file("EXAMPLE.CFG"), old) << c.name;
    EXPECT_FALSE(exists("EXAMPLE.CFG.bak.tmp")) << c.name;
    fs::remove_all(path("EXAMPLE.CFG.bak"));
  }
}

TEST_F(ZephTest, TwoSessionsNeverWriteOneFileAtOnce) {
  if (as_windows_program()) GTEST_SKIP() << "needs POSIX file locks";
  write_file("L.CFG", "SYSTEM      = WILDCAT3\r\n");
  child_process first = start();
  send_input(first, "2\nL.CFG\ny\n" + block_answers + "1\n12\n");
  ASSERT_TRUE(wait_for_output(first, "Allow private messages? {Y/N}: ", 10));
  ASSERT_TRUE(wait_until_sleeping(first, 10));
  // A second session, to add or to create, is refused at once: the file,
  // and no backup of it, changes.
  for (const char* choice : {"2", "1"}) {
    child_result second = run(std::string(choice) + "\nL.CFG\n5\n");
    EXPECT_EQ(second.status, 1) << choice;
    EXPECT_BYTES_EQ(
        second.error,
        "zeph: line 2: Error: Can't open file for writing! L.CFG: "
        "another session of zeph or another program holds its lock\n")
        << choice;
    EXPECT_NE(second.output.find(
                  "\nName of Configuration File: " + cannot_open + menu),
              std::string::npos)
        << choice;
  }
  EXPECT_FALSE(exists("L.CFG.bak"));
  send_input(first, "n\n\n\n" + block_answers + "\n5\n");
  close_input(first);
  child_result result = finish_child(first, 10);
  EXPECT_EQ(result.status, 0);
  EXPECT_BYTES_EQ(read_file("L.CFG"),
                  "SYSTEM      = WILDCAT3\r\n" + repeated(block_lines, 3));
}

TEST_F(ZephTest, AFileSizeLimitIsAFailedWriteNotADeath) {
  if (as_windows_program()) GTEST_SKIP() << "needs POSIX limits";
  child_options options;
  // Room for the first lines only.
  options.file_size_limit = 100;
  write_file("answers", create_session{}.typed());
  options.input_file = path("answers");
  child_process child = start(options);
  child_result result = finish_child(child, 10);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.status, 1);
  EXPECT_BYTES_CONTAIN(result.output,
                       "\n\t\aError: Can't write file!\n" + pause);
  // The lines that fit, whole: no cut line at the limit.
  std::string file = read_file("EXAMPLE.CFG");
  EXPECT_BYTES_EQ(file, example_file.substr(0, file.size()));
  EXPECT_LE(file.size(), 100u);
  EXPECT_TRUE(file.empty() || file.compare(file.size() - 2, 2, "\r\n") == 0)
      << file.size();
}

// Kills the child with SIGKILL where a crash would end it: between two
// system calls. Linux stops a buffered write that a SIGKILL lands in between
// two pages of the file, whatever the bytes, which no program can prevent;
// SIGSTOP lets the write finish, and the kill comes once the child stopped.
void kill_between_calls(child_process& child) {
  send_signal(child, SIGSTOP);
  EXPECT_TRUE(wait_until_stopped(child, 10));
  send_signal(child, SIGKILL);
}

TEST_F(ZephTest, AKillInTheMiddleOfAnAnswerFileLeavesWholeLines) {
  if (as_windows_program()) GTEST_SKIP() << "needs POSIX signals";
  write_file("answers", "2\nK.CFG\ny\n" + repeated(block_answers, 400000));
  for (int attempt = 0; attempt < 10; ++attempt) {
    child_options options;
    options.input_file = path("answers");
    child_process child = start(options);
    // Somewhere in the answers, at another place each time.
    EXPECT_TRUE(wait_for_output_size(
        child, (std::size_t{1} << 20) + std::size_t{311111} * attempt, 20))
        << attempt;
    kill_between_calls(child);
    EXPECT_EQ(finish_child(child, 10).signal, SIGKILL) << attempt;
    EXPECT_TRUE(holds_whole_lines_of_blocks(read_file("K.CFG"))) << attempt;
    fs::remove(path("K.CFG"));
  }
}

TEST_F(ZephTest, AKillDuringAFastPasteLeavesWholeLines) {
  if (as_windows_program()) GTEST_SKIP() << "needs a POSIX terminal";
  for (int blocks : {6000, 9000}) {
    child_process child = start(on_terminal());
    send_input(child, "2\nP.CFG\ny\n" + repeated(block_answers, blocks));
    kill_between_calls(child);
    EXPECT_EQ(finish_child(child, 10).signal, SIGKILL) << blocks;
    std::string file = read_file("P.CFG");
    EXPECT_GT(file.size(), std::size_t{1} << 16) << blocks;
    EXPECT_TRUE(holds_whole_lines_of_blocks(file)) << blocks;
    fs::remove(path("P.CFG"));
  }
}

TEST_F(ZephTest, ADiskThatFillsInTheMiddleOfALineIsToldAtOnce) {
  if (as_windows_program()) GTEST_SKIP() << "needs a POSIX mount namespace";
  // A small file system of its own, in a mount namespace of this test's
  // process (each test runs in a process of its own).
  if (unshare(CLONE_NEWNS) != 0 ||
      mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    GTEST_SKIP() << "no mount namespace can be made here (needs root)";
  }
  fs::create_directory(path("small"));
  if (mount("none", path("small").c_str(), "tmpfs", 0, "size=20k") != 0) {
    GTEST_SKIP() << "no tmpfs can be mounted here";
  }
  const int blocks = 2000;
  write_file("answers",
             "2\nsmall/F.CFG\ny\n" + repeated(block_answers, blocks) + "\n5\n");
  child_options options;
  options.input_file = path("answers");
  child_process child = start(options);
  child_result result = finish_child(child, 30);
  std::string file = read_file("small/F.CFG");
  umount(path("small").c_str());
  EXPECT_EQ(result.signal, 0);
  // A file that could not be written: status 1, though the operator chose
  // Exit.
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(holds_whole_lines_of_blocks(file));
  EXPECT_LT(file.size(), std::size_t{20} << 10);
  const std::string told = "\n\t\aError: Can't write file!\n" + pause;
  std::size_t at = result.output.find(told);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(result.output.find(told, at + 1), std::string::npos)
      << "told twice";
  // Told as the buffer that failed went out, long before the last block,
  // and the answers still taken one by one after it.
  EXPECT_LT(at, result.output.size() / 2);
  const std::string tail = "\nLocal Conference Number (Enter exits): " + menu;
  EXPECT_EQ(result.output.compare(result.output.size() - tail.size(),
                                  tail.size(), tail),
            0);
}

TEST_F(ZephTest, AddAppendsWhereADosReaderLooks) {
  const struct {
    const char* name;
    std::string before;
    std::string after;  // before the blocks
  } cases[] = {
      {"a Ctrl-Z at the end", "SYSTEM      = WILDCAT3\r\n\x1a",
       "SYSTEM      = WILDCAT3\r\n"},
      {"several", "SYSTEM      = WILDCAT3\r\n\x1a\x1a\x1a",
       "SYSTEM      = WILDCAT3\r\n"},
      {"a last line without its line end", "SYSTEM      = WILDCAT3",
       "SYSTEM      = WILDCAT3\r\n"},
      {"both", "SYSTEM      = WILDCAT3\x1a", "SYSTEM      = WILDCAT3\r\n"},
      {"complete lines", "SYSTEM      = WILDCAT3\r\n",
       "SYSTEM      = WILDCAT3\r\n"},
  };
  for (const auto& c : cases) {
    write_file("Z.CFG", c.before);
    child_result result = run("2\nZ.CFG\ny\n" + block_answers + "\n5\n");
    EXPECT_EQ(result.status, 0) << c.name;
    EXPECT_BYTES_EQ(read_file("Z.CFG"), c.after + block_lines) << c.name;
    // Declined, the file stays as it was.
    write_file("Z.CFG", c.before);
    run("2\nZ.CFG\nn\n5\n");
    EXPECT_BYTES_EQ(read_file("Z.CFG"), c.before) << c.name;
  }
}

TEST_F(ZephTest, DecliningToAddToAMissingFileLeavesNoFile) {
  child_result result = run("2\nNEW.CFG\nn\n5\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_FALSE(exists("NEW.CFG"));
  // A file that was there, empty, stays.
  write_file("EMPTY.CFG", "");
  run("2\nEMPTY.CFG\nn\n5\n");
  EXPECT_TRUE(exists("EMPTY.CFG"));
}

}  // namespace
}  // namespace end_to_end
