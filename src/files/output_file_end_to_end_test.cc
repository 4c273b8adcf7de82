// End-to-end tests of the configuration file's system calls in the real
// program: each one made to fail by the fault interposer
// (testing/fault_interposer.h), and the calls themselves read from its log.
// Every failure must be told, end with status 1, leave only whole lines and
// never be reported as success.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/end_to_end.h"
#include "testing/expect_bytes.h"
#include "testing/injected_faults.h"
#include "testing/screens.h"
#include "testing/sessions.h"

namespace end_to_end {
namespace {

const std::string cannot_write = "\n\t\aError: Can't write file!\n" + pause;

// Returns how often part occurs in text.
std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos;
       at = text.find(part, at + part.size())) {
    ++count;
  }
  return count;
}

// Checks that file is a start of whole, the lines that a run without the
// fault writes, ending with a whole line.
testing::AssertionResult whole_lines_of(const std::string& file,
                                        const std::string& whole) {
  if (whole.compare(0, file.size(), file) != 0) {
    return testing::AssertionFailure() << "not a start of the lines";
  }
  if (!file.empty() && file.compare(file.size() - 2, 2, "\r\n") != 0) {
    return testing::AssertionFailure()
           << "the last line is cut, after " << file.size() << " bytes";
  }
  return testing::AssertionSuccess();
}

TEST_F(ZephTest, InjectedFaultsInTheFileAreToldAndEndWithStatusOne) {
  if (!interposer_applies()) GTEST_SKIP() << no_interposer;
  const struct {
    const char* name;
    std::string faults;
  } cases[] = {
      {"a write that fails at once", "write,EIO,name=EXAMPLE.CFG"},
      {"a disk that fills inside a line",
       "write,ENOSPC,after=100,name=EXAMPLE.CFG"},
      {"a file size limit", "write,EFBIG,after=250,name=EXAMPLE.CFG"},
      {"a quota", "write,EDQUOT,after=30,name=EXAMPLE.CFG"},
      {"the file's sync", "fsync,EIO,name=EXAMPLE.CFG"},
      {"the folder's sync, for the file's new entry", "fsync,EIO,name=."},
      {"the close", "close,EIO,name=EXAMPLE.CFG"},
  };
  for (const auto& c : cases) {
    fs::remove(path("EXAMPLE.CFG"));
    child_result result =
        run_with_faults(directory_, c.faults, create_session{}.typed());
    EXPECT_EQ(result.signal, 0) << c.name;
    EXPECT_EQ(result.status, 1) << c.name;
    EXPECT_EQ(occurrences(result.output, cannot_write), 1u) << c.name << "\n"
                                                            << result.output;
    EXPECT_EQ(occurrences(result.error, "Error: Can't write file!\n"), 1u)
        << c.name << "\n"
        << result.error;
    EXPECT_TRUE(whole_lines_of(read_file("EXAMPLE.CFG"), example_file))
        << c.name;
  }
}

TEST_F(ZephTest, InjectedFaultsInTheOpenAreToldWithTheirCause) {
  if (!interposer_applies()) GTEST_SKIP() << no_interposer;
  const struct {
    const char* error;
    bool read_only;  // the file is there, with no write rights
    std::string cause;
  } cases[] = {
      {"EACCES", true, "the file is read-only"},
      {"EACCES", false, "the file or its folder may not be written"},
      {"EROFS", false, "the disk may not be written"},
      {"ENOSPC", false, "the disk is full"},
      {"EDQUOT", false, "the disk is full"},
      {"EIO", false, "the system refused to open it"},
  };
  for (const auto& c : cases) {
    write_file("VOXA.CFG", "");
    fs::permissions(path("VOXA.CFG"), c.read_only ? fs::perms::owner_read
                                                  : fs::perms::owner_read |
                                                        fs::perms::owner_write);
    child_result result = run_with_faults(
        directory_, std::string("open,") + c.error + ",name=VOXA.CFG",
        "2\nVOXA.CFG\n5\n");
    EXPECT_EQ(result.status, 1) << c.error << " " << c.cause;
    EXPECT_BYTES_EQ(result.error,
                    "zeph: line 2: Error: Can't open file for writing! "
                    "VOXA.CFG: " +
                        c.cause + "\n")
        << c.error << " " << c.cause;
    EXPECT_BYTES_EQ(
        result.output,
        banner + menu + "\nName of Configuration File: " + cannot_open + menu)
        << c.error;
    fs::permissions(path("VOXA.CFG"), fs::perms::owner_all);
  }
}

TEST_F(ZephTest, InjectedFaultsInTheBackupRefuseTheCreateAndKeepTheFile) {
  if (!interposer_applies()) GTEST_SKIP() << no_interposer;
  const std::string old = "SYSTEM      = WILDCAT2\r\nWORK        = OLD\r\n";
  const std::string backup = "its backup, the name with .bak, cannot be made";
  const struct {
    const char* name;
    std::string faults;
    std::string cause;
  } cases[] = {
      {"the file's own open", "open,EACCES,name=EXAMPLE.CFG,after=1",
       "the file or its folder may not be written"},
      {"the copy's open", "open,EACCES,name=EXAMPLE.CFG.bak.tmp", backup},
      {"the read of what the file held", "pread,EIO,name=EXAMPLE.CFG", backup},
      {"the copy's write", "write,ENOSPC,after=10,name=EXAMPLE.CFG.bak.tmp",
       backup},
      {"the copy's sync", "fsync,EIO,name=EXAMPLE.CFG.bak.tmp", backup},
      {"the copy's close", "close,EIO,name=EXAMPLE.CFG.bak.tmp", backup},
      {"the rename over the backup", "rename,EXDEV,name=EXAMPLE.CFG.bak",
       backup},
      {"the folder's sync after the rename", "fsync,EIO,name=.", backup},
      {"the emptying", "ftruncate,EIO,name=EXAMPLE.CFG",
       "the file cannot be emptied"},
  };
  for (const auto& c : cases) {
    write_file("EXAMPLE.CFG", old);
    fs::remove(path("EXAMPLE.CFG.bak"));
    child_result result =
        run_with_faults(directory_, c.faults, "1\nEXAMPLE.CFG\n5\n");
    EXPECT_EQ(result.status, 1) << c.name;
    EXPECT_BYTES_EQ(result.error,
                    "zeph: line 2: Error: Can't open file for writing! "
                    "EXAMPLE.CFG: " +
                        c.cause + "\n")
        << c.name;
    EXPECT_BYTES_EQ(
        result.output,
        banner + menu + "\nName of Configuration File: " + cannot_open + menu)
        << c.name;
    EXPECT_BYTES_EQ(read_file("EXAMPLE.CFG"), old) << c.name;
    EXPECT_FALSE(exists("EXAMPLE.CFG.bak.tmp")) << c.name;
  }
}

TEST_F(ZephTest, InjectedInterruptsOfTheCallsAreTriedAgain) {
  if (!interposer_applies()) GTEST_SKIP() << no_interposer;
  const std::string old = "SYSTEM      = WILDCAT2\r\n";
  for (const char* call : {"open", "write", "ftruncate", "fsync", "flock"}) {
    write_file("EXAMPLE.CFG", old);
    child_result result =
        run_with_faults(directory_, std::string(call) + ",EINTR,times=1",
                        create_session{}.typed());
    EXPECT_EQ(result.status, 0) << call << "\n" << result.error;
    EXPECT_BYTES_EQ(result.error, "") << call;
    EXPECT_BYTES_EQ(read_file("EXAMPLE.CFG"), example_file) << call;
    EXPECT_BYTES_EQ(read_file("EXAMPLE.CFG.bak"), old) << call;
    EXPECT_TRUE(
        called_in_order(directory_, {"fsync EXAMPLE.CFG", "close EXAMPLE.CFG"}))
        << call;
  }
}

TEST_F(ZephTest, InjectedInterruptOfAddsLookAtTheLastLineIsTriedAgain) {
  if (!interposer_applies()) GTEST_SKIP() << no_interposer;
  // Read, the last line's missing line end is found and written; a read
  // that failed would leave the file as it is.
  write_file("Z.CFG", "SYSTEM      = WILDCAT3");
  child_result result =
      run_with_faults(directory_, "pread,EINTR,times=1,name=Z.CFG",
                      "2\nZ.CFG\ny\n" + block_answers + "\n5\n");
  EXPECT_EQ(result.status, 0) << result.error;
  EXPECT_BYTES_EQ(read_file("Z.CFG"),
                  "SYSTEM      = WILDCAT3\r\n" + block_lines);
  EXPECT_TRUE(
      called_in_order(directory_, {"pread Z.CFG 22 failed", "pread Z.CFG 22"}));
}

TEST_F(ZephTest, InjectedFaultsFromAFillingDiskAreToldAtOnce) {
  if (!interposer_applies()) GTEST_SKIP() << no_interposer;
  // Enough blocks that the buffer goes out many times before the end.
  const int blocks = 2000;
  child_result result = run_with_faults(
      directory_, "write,ENOSPC,after=20000,name=F.CFG",
      "2\nF.CFG\ny\n" + repeated(block_answers, blocks) + "\n5\n");
  EXPECT_EQ(result.status, 1);
  std::string file = read_file("F.CFG");
  EXPECT_TRUE(holds_whole_lines_of_blocks(file));
  EXPECT_LE(file.size(), 20000u);
  std::size_t at = result.output.find(cannot_write);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(occurrences(result.output, cannot_write), 1u) << "told twice";
  // Told as the buffer that failed went out, long before the last block.
  EXPECT_LT(at, result.output.size() / 2);
}

TEST_F(ZephTest, InjectedFaultsShowTheFileSyncedBeforeItIsClosed) {
  if (!interposer_applies()) GTEST_SKIP() << no_interposer;
  const std::string size = std::to_string(example_file.size());
  // A new file: its lines, then its sync, its folder's, and only then the
  // close.
  child_result result =
      run_with_faults(directory_, "", create_session{}.typed());
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(called_in_order(
      directory_,
      {"open EXAMPLE.CFG", "write EXAMPLE.CFG " + size, "fsync EXAMPLE.CFG",
       "open .", "fsync .", "close EXAMPLE.CFG"}));
  // Over an old file: the backup whole on the disk and in the folder
  // before the file is emptied.
  result = run_with_faults(directory_, "", create_session{}.typed());
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(called_in_order(
      directory_,
      {"open EXAMPLE.CFG.bak.tmp", "write EXAMPLE.CFG.bak.tmp " + size,
       "fsync EXAMPLE.CFG.bak.tmp", "close EXAMPLE.CFG.bak.tmp",
       "rename EXAMPLE.CFG.bak.tmp EXAMPLE.CFG.bak", "fsync .",
       "ftruncate EXAMPLE.CFG 0", "write EXAMPLE.CFG " + size,
       "fsync EXAMPLE.CFG", "close EXAMPLE.CFG"}));
  // A new file that Add made: its folder synced too, for its entry.
  result = run_with_faults(directory_, "",
                           "2\nNEW.CFG\ny\n" + block_answers + "\n5\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(called_in_order(
      directory_,
      {"open NEW.CFG", "fsync NEW.CFG", "open .", "fsync .", "close NEW.CFG"}));
  // Added to: the blocks synced before the close.
  result = run_with_faults(directory_, "",
                           "2\nEXAMPLE.CFG\ny\n" + block_answers + "\n5\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(called_in_order(
      directory_, {"write EXAMPLE.CFG " + std::to_string(block_lines.size()),
                   "fsync EXAMPLE.CFG", "close EXAMPLE.CFG"}));
}

TEST_F(ZephTest, InjectedFaultsInAddsMissingLineEndLeaveTheFileAsItWas) {
  if (!interposer_applies()) GTEST_SKIP() << no_interposer;
  const std::string before = "SYSTEM      = WILDCAT3";
  // The line end's first byte goes through, its second does not: what went
  // through is cut back.
  write_file("Z.CFG", before);
  child_result result =
      run_with_faults(directory_, "write,ENOSPC,after=1,name=Z.CFG",
                      "2\nZ.CFG\ny\n" + block_answers + "\n5\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(occurrences(result.output, cannot_write), 1u) << result.output;
  EXPECT_BYTES_EQ(read_file("Z.CFG"), before);
}

TEST_F(ZephTest, InjectedFaultsInAddAgainAndAgainLeaveNoEmptyLines) {
  if (!interposer_applies()) GTEST_SKIP() << no_interposer;
  const std::string before = "SYSTEM      = WILDCAT3\r\n";
  write_file("F.CFG", before);
  // A full disk that takes the block's empty line and a little more, each
  // time the operator tries again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    child_result result =
        run_with_faults(directory_, "write,ENOSPC,after=5,name=F.CFG",
                        "2\nF.CFG\ny\n" + block_answers + "\n5\n");
    EXPECT_EQ(result.status, 1) << attempt;
    EXPECT_BYTES_EQ(read_file("F.CFG"), before) << attempt;
  }
}

TEST_F(ZephTest, ATerminalSessionWhoseFileCouldNotBeWrittenEndsWithStatusOne) {
  if (as_windows_program() || !fs::exists("/dev/full")) {
    GTEST_SKIP() << "needs /dev/full";
  }
  child_process child = start(on_terminal());
  type_at_terminal(child, "2\n/dev/full\ny\n" + block_answers + "\n5\n");
  child_result result = finish_child(child, 10);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(occurrences(result.output, "Error: Can't write file!"), 1u)
      << result.output;
}

}  // namespace
}  // namespace end_to_end
