// End-to-end tests of a replay that nobody watches under --strict: each
// command is all or nothing, so that a slip, a full disk, a signal or a kill
// leaves the configuration file and its backup byte for byte as they were,
// and a replay that goes through replaces both at once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "testing/child_process.h"
#include "testing/end_to_end.h"
#include "testing/expect_bytes.h"
#include "testing/injected_faults.h"
#include "testing/sessions.h"

namespace end_to_end {
namespace {

// The file that the replays replace, with a Ctrl-Z at its end as an old
// DOS editor leaves it, and the older backup beside it.
const std::string old_file =
    example_file.substr(0, example_file.size() - 2) + "\r\n\x1a";
const std::string older_backup =
    "SYSTEM      = WILDCAT2\r\nATTLIMIT    = 5\r\n";

// A Create of EXAMPLE.CFG long enough that its lines go out to the disk
// many times before its end.
create_session long_create() {
  create_session session;
  session.entries = repeated("TCAN entry\n", 6000) + "\n\n\n";
  return session;
}

// An Add to EXAMPLE.CFG of as many blocks, before what follows them.
std::string long_add(const std::string& after) {
  return "2\nEXAMPLE.CFG\ny\n" + repeated(block_answers, 3000) + after;
}

// Returns the names in directory.
std::set<std::string> names_in(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Puts the file that the replays replace and its older backup in place, in
// directory.
void put_old_files(const std::string& directory) {
  std::ofstream(directory + "/EXAMPLE.CFG", std::ios::binary) << old_file;
  std::ofstream(directory + "/EXAMPLE.CFG.bak", std::ios::binary)
      << older_backup;
}

// Returns what the file at path holds.
std::string contents(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(stream), {});
}

// Checks that the file and its backup in directory are as put_old_files
// made them, and that nothing else is beside them.
void expect_as_they_were(const std::string& directory,
                         const std::string& when) {
  EXPECT_BYTES_EQ(contents(directory + "/EXAMPLE.CFG"), old_file) << when;
  EXPECT_BYTES_EQ(contents(directory + "/EXAMPLE.CFG.bak"), older_backup)
      << when;
  EXPECT_EQ(names_in(directory),
            (std::set<std::string>{"EXAMPLE.CFG", "EXAMPLE.CFG.bak"}))
      << when;
}

// Runs the test build with --strict in directory, typed piped in.
child_result run_strict(const std::string& directory,
                        const std::string& typed) {
  std::vector<std::string> command = zeph_nopause();
  command.push_back("--strict");
  return run_child(command, typed, directory);
}

// The line that tells that the file was left as it was.
const std::string unchanged = "zeph: EXAMPLE.CFG is unchanged (the replay ";

TEST_F(ZephTest, StrictReplaysThatSlipLeaveTheFileAndItsBackupAsTheyWere) {
  put_old_files(directory_);
  create_session refused_number = long_create();
  refused_number.version = "9\n";
  create_session refused_choice = long_create();
  refused_choice.packer = "9\n";
  create_session refused_yes_no = long_create();
  refused_yes_no.append = "yes\n";
  create_session empty_answer = long_create();
  empty_answer.local = "\n";
  create_session long_tag = long_create();
  long_tag.tags =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJ"
      "KLMNOPQRSTUVWXYZ\n";
  create_session refused_in_block = long_create();
  refused_in_block.conferences = "1\n12\nmaybe\n";
  create_session missing_folder = long_create();
  missing_folder.name = "missing/EXAMPLE.CFG\n";
  const std::string cut_create = long_create().typed();
  // A labelled replay of a long file, one line deleted: the next line is
  // out of step.
  ASSERT_EQ(run_strict(directory_, long_create().typed()).status, 0);
  std::vector<std::string> command = zeph();
  command.push_back("--answers");
  command.push_back("EXAMPLE.CFG");
  std::string labelled = run_child(command, "", directory_).output;
  // Its line ends are the platform's.
  std::size_t rep = labelled.find("REP Directory: ");
  ASSERT_NE(rep, std::string::npos);
  labelled.erase(rep, labelled.find('\n', rep) + 1 - rep);
  put_old_files(directory_);

  const struct {
    const char* name;
    std::string typed;
    bool told;  // the unchanged line on standard error
  } cases[] = {
      {"a number asked again", refused_number.typed(), true},
      {"a choice refused", refused_choice.typed(), true},
      {"a yes or no refused", refused_yes_no.typed(), true},
      {"a required answer left empty", empty_answer.typed(), true},
      {"an answer too long", long_tag.typed(), true},
      {"a yes or no refused in a block", refused_in_block.typed(), true},
      {"a labelled line out of step", labelled, true},
      {"a missing folder", missing_folder.typed(), false},
      {"the end of the input in a Create",
       cut_create.substr(0, cut_create.size() / 2), true},
      {"Add's confirmation refused", "2\nEXAMPLE.CFG\nmaybe\n", true},
      {"a yes or no refused in an Add", long_add("1\n2\nyes\n"), true},
      {"the end of the input in an Add", long_add("1\n2\n"), true},
  };
  for (const auto& c : cases) {
    for (const char* attempt : {"first", "second"}) {
      child_result result = run_strict(directory_, c.typed);
      std::string when = std::string(c.name) + ", " + attempt + " try";
      EXPECT_EQ(result.status, 1) << when;
      EXPECT_EQ(result.error.find(unchanged) != std::string::npos, c.told)
          << when << "\n"
          << result.error;
      expect_as_they_were(directory_, when);
    }
  }
}

TEST_F(ZephTest, AStrictReplayEndedByASignalLeavesTheFileAndItsBackup) {
  if (as_windows_program()) GTEST_SKIP() << "needs POSIX signals";
  put_old_files(directory_);
  const std::string create = long_create().typed();
  const struct {
    const char* name;
    std::string typed;
    std::string waits_at;
  } cases[] = {
      {"in a Create", create.substr(0, create.find("Local Operator")),
       "Local SysOp: "},
      {"in an Add", long_add("1\n"), "Hub Conference Number: "},
  };
  for (const auto& c : cases) {
    for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
      std::vector<std::string> command = zeph_nopause();
      command.push_back("--strict");
      child_process child = start_child(command, directory_);
      send_input(child, c.typed);
      ASSERT_TRUE(wait_for_output(child, c.waits_at, 30)) << c.name;
      ASSERT_TRUE(wait_until_sleeping(child, 10)) << c.name;
      send_signal(child, signal_number);
      child_result result = finish_child(child, 10);
      std::string when =
          std::string(c.name) + ", signal " + std::to_string(signal_number);
      EXPECT_EQ(result.signal, signal_number) << when;
      EXPECT_NE(result.error.find(unchanged), std::string::npos)
          << when << "\n"
          << result.error;
      expect_as_they_were(directory_, when);
    }
  }
}

TEST_F(ZephTest, AStrictReplayThatGoesThroughReplacesTheFileAndItsBackup) {
  put_old_files(directory_);
  create_session session;
  child_result result = run_strict(directory_, session.typed());
  EXPECT_EQ(result.status, 0);
  EXPECT_BYTES_EQ(result.error, "");
  EXPECT_BYTES_EQ(read_file("EXAMPLE.CFG"), example_file);
  EXPECT_BYTES_EQ(read_file("EXAMPLE.CFG.bak"), old_file);
  EXPECT_EQ(names_in(directory_),
            (std::set<std::string>{"EXAMPLE.CFG", "EXAMPLE.CFG.bak"}));
  // An Add: the Ctrl-Z that it cut is gone, the blocks after the file.
  result =
      run_strict(directory_, "2\nEXAMPLE.CFG\ny\n" + block_answers + "\n5\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_BYTES_EQ(read_file("EXAMPLE.CFG"), example_file + block_lines);
}

TEST_F(ZephTest, AStrictCreateThroughASymbolicLinkReplacesTheFileItLeadsTo) {
  if (as_windows_program()) GTEST_SKIP() << "POSIX's links and modes";
  put_old_files(directory_);
  fs::create_directory(path("real"));
  fs::rename(path("EXAMPLE.CFG"), path("real/TARGET.CFG"));
  ASSERT_EQ(chmod(path("real/TARGET.CFG").c_str(), 0640), 0);
  fs::create_symlink("real/TARGET.CFG", path("EXAMPLE.CFG"));
  child_result result = run_strict(directory_, create_session{}.typed());
  EXPECT_EQ(result.status, 0) << result.error;
  EXPECT_TRUE(fs::is_symlink(path("EXAMPLE.CFG")));
  EXPECT_BYTES_EQ(read_file("real/TARGET.CFG"), example_file);
  EXPECT_BYTES_EQ(read_file("EXAMPLE.CFG.bak"), old_file);
  struct stat status {};
  ASSERT_EQ(stat(path("real/TARGET.CFG").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(names_in(path("real")), std::set<std::string>{"TARGET.CFG"});
}

TEST_F(ZephTest, ABackupKeepsTheModeOfTheFileItKeeps) {
  // A file that its operator closed to others has a backup closed so too,
  // whether Create writes as it goes or replaces the file at its end.
  if (as_windows_program()) GTEST_SKIP() << "POSIX's modes";
  for (bool strict : {false, true}) {
    fs::remove(path("EXAMPLE.CFG.bak"));
    write_file("EXAMPLE.CFG", old_file);
    ASSERT_EQ(chmod(path("EXAMPLE.CFG").c_str(), 0600), 0);
    child_result result = strict
                              ? run_strict(directory_, create_session{}.typed())
                              : run(create_session{}.typed());
    EXPECT_EQ(result.status, 0) << strict << ": " << result.error;
    EXPECT_BYTES_EQ(read_file("EXAMPLE.CFG.bak"), old_file) << strict;
    struct stat status {};
    ASSERT_EQ(stat(path("EXAMPLE.CFG.bak").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u) << strict;
  }
}

TEST_F(ZephTest, UnderWineAFileThatAnotherProgramHasOpenIsNotReplaced) {
  if (!as_windows_program()) GTEST_SKIP() << "Windows' sharing of files";
  put_old_files(directory_);
  // The helper that the Windows test build makes beside zeph.exe.
  std::vector<std::string> holder = zeph();
  holder.back() =
      (fs::path(holder.back()).parent_path() / "zeph_hold_file.exe").string();
  ASSERT_TRUE(fs::exists(holder.back())) << holder.back();
  holder.push_back("EXAMPLE.CFG");
  child_process reader = start_child(holder, directory_);
  ASSERT_TRUE(wait_for_output(reader, "held", 30));
  // The replay opens the file and writes the new one beside it; the old
  // one, open in the reader, cannot be replaced.
  child_result result = run_strict(directory_, create_session{}.typed());
  close_input(reader);
  EXPECT_EQ(finish_child(reader, 30).status, 0);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.error.find("zeph: EXAMPLE.CFG is unchanged (its "
                              "replacement could not take its place)\n"),
            std::string::npos)
      << result.error;
  expect_as_they_were(directory_, "with the reader");
  // The reader gone, the same replay goes through.
  result = run_strict(directory_, create_session{}.typed());
  EXPECT_EQ(result.status, 0) << result.error;
  EXPECT_BYTES_EQ(read_file("EXAMPLE.CFG"), example_file);
  EXPECT_BYTES_EQ(read_file("EXAMPLE.CFG.bak"), old_file);
}

TEST_F(ZephTest, InjectedFaultsInAStrictReplayLeaveTheFileAsItWas) {
  if (!interposer_applies()) GTEST_SKIP() << no_interposer;
  const std::string create = long_create().typed();
  const std::string stopped = unchanged + "stopped at line ";
  const std::string not_replaced =
      "zeph: EXAMPLE.CFG is unchanged (its replacement could not take its "
      "place)";
  const struct {
    const char* name;
    std::string faults;
    std::string typed;
    std::string told;    // on standard error
    std::string backup;  // what the backup holds after
  } cases[] = {
      {"a full disk in the middle of a Create",
       "write,ENOSPC,after=70000,name=EXAMPLE.CFG.new.tmp", create, stopped,
       older_backup},
      {"a full disk for the backup's copy, at the open",
       "write,ENOSPC,after=10,name=EXAMPLE.CFG.bak.tmp", create,
       "EXAMPLE.CFG: its backup, the name with .bak, cannot be made",
       older_backup},
      {"no room for the new file, at the open",
       "open,ENOSPC,name=EXAMPLE.CFG.new.tmp", create,
       "EXAMPLE.CFG: the file to replace it, the name with .new.tmp, cannot "
       "be made",
       older_backup},
      {"a full disk in the middle of an Add",
       "write,ENOSPC,after=70000,name=EXAMPLE.CFG,times=1", long_add("\n5\n"),
       stopped, older_backup},
      {"the new file's sync", "fsync,EIO,name=EXAMPLE.CFG.new.tmp", create,
       not_replaced, older_backup},
      {"the backup's rename", "rename,EIO,name=EXAMPLE.CFG.bak", create,
       not_replaced, older_backup},
      // The backup is a copy of the file by then.
      {"the new file's rename", "rename,EIO,name=EXAMPLE.CFG", create,
       not_replaced + "; EXAMPLE.CFG.bak is a copy of it", old_file},
  };
  for (const auto& c : cases) {
    put_old_files(directory_);
    child_result result =
        run_with_faults(directory_, c.faults, c.typed, {"--strict"});
    EXPECT_EQ(result.status, 1) << c.name;
    EXPECT_NE(result.error.find(c.told), std::string::npos) << c.name << "\n"
                                                            << result.error;
    EXPECT_BYTES_EQ(read_file("EXAMPLE.CFG"), old_file) << c.name;
    EXPECT_BYTES_EQ(read_file("EXAMPLE.CFG.bak"), c.backup) << c.name;
    EXPECT_EQ(
        names_in(directory_),
        (std::set<std::string>{"EXAMPLE.CFG", "EXAMPLE.CFG.bak", "calls.log"}))
        << c.name;
  }
}

// Checks that what the file and its backup in directory hold after a kill
// is what they held before the Create or what it makes of them: the file
// the old one or the new one, whole; the backup the older one or the old
// file, and the old one whenever the file is the new.
testing::AssertionResult old_or_new(const std::string& directory,
                                    const std::string& created) {
  std::string file = contents(directory + "/EXAMPLE.CFG");
  std::string backup = contents(directory + "/EXAMPLE.CFG.bak");
  if (file != old_file && file != created) {
    return testing::AssertionFailure()
           << "the file is neither, " << file.size() << " bytes";
  }
  if (backup != older_backup && backup != old_file) {
    return testing::AssertionFailure()
           << "the backup is neither, " << backup.size() << " bytes";
  }
  if (file == created && backup != old_file) {
    return testing::AssertionFailure() << "the new file with the older backup";
  }
  return testing::AssertionSuccess();
}

// Checks that a later session on the file, an Add declined, removes what a
// killed one left beside it, and leaves the file and its backup alone.
void expect_cleared_by_next_session(const std::string& directory,
                                    const std::string& when) {
  std::string file = contents(directory + "/EXAMPLE.CFG");
  std::string backup = contents(directory + "/EXAMPLE.CFG.bak");
  child_result next = run_strict(directory, "2\nEXAMPLE.CFG\nn\n5\n");
  EXPECT_EQ(next.status, 0) << when;
  EXPECT_EQ(names_in(directory),
            (std::set<std::string>{"EXAMPLE.CFG", "EXAMPLE.CFG.bak"}))
      << when;
  EXPECT_EQ(contents(directory + "/EXAMPLE.CFG"), file) << when;
  EXPECT_EQ(contents(directory + "/EXAMPLE.CFG.bak"), backup) << when;
}

TEST_F(ZephTest, InjectedCallsShowEachStepOfAStrictCreateOnTheDiskFirst) {
  if (!interposer_applies()) GTEST_SKIP() << no_interposer;
  put_old_files(directory_);
  child_result result =
      run_with_faults(directory_, "", create_session{}.typed(), {"--strict"});
  EXPECT_EQ(result.status, 0);
  // The copy and the new file whole on the disk before either is renamed;
  // each rename in the folder on the disk before the next step; the file
  // held under its lock until the new one has its name.
  EXPECT_TRUE(called_in_order(
      directory_, {"flock EXAMPLE.CFG", "fsync EXAMPLE.CFG.bak.tmp",
                   "close EXAMPLE.CFG.bak.tmp", "fsync EXAMPLE.CFG.new.tmp",
                   "close EXAMPLE.CFG.new.tmp",
                   "rename EXAMPLE.CFG.bak.tmp EXAMPLE.CFG.bak", "fsync .",
                   "rename EXAMPLE.CFG.new.tmp EXAMPLE.CFG",
                   "close EXAMPLE.CFG", "fsync ."}));
  // Nothing is written to the file itself.
  for (const std::string& call : calls_made(directory_)) {
    EXPECT_NE(call.rfind("write EXAMPLE.CFG ", 0), 0u) << call;
    EXPECT_NE(call.rfind("ftruncate EXAMPLE.CFG ", 0), 0u) << call;
  }
}

TEST_F(ZephTest, InjectedKillsAtEachWriteSyncAndRenameOfAStrictCreate) {
  if (!interposer_applies()) GTEST_SKIP() << no_interposer;
  const std::string typed = long_create().typed();
  // The Create once without a kill: what it makes, and its calls.
  put_old_files(directory_);
  ASSERT_EQ(run_with_faults(directory_, "", typed, {"--strict"}).status, 0);
  const std::string created = read_file("EXAMPLE.CFG");
  std::vector<std::string> calls = calls_made(directory_);
  for (const char* kind : {"write", "fsync", "rename"}) {
    const std::string start = std::string(kind) + " ";
    int count = static_cast<int>(
        std::count_if(calls.begin(), calls.end(), [&](const std::string& call) {
          return call.compare(0, start.size(), start) == 0;
        }));
    ASSERT_GT(count, 0) << kind;
    // Each call of the kind, or a dozen spread over them, the last among
    // them.
    int step = count > 12 ? count / 12 : 1;
    for (int at = count - 1; at >= 0; at -= step) {
      put_old_files(directory_);
      child_result result = run_with_faults(
          directory_,
          std::string(kind) + ",SIGKILL,after=" + std::to_string(at), typed,
          {"--strict"});
      std::string when = std::string(kind) + " " + std::to_string(at + 1) +
                         " of " + std::to_string(count);
      EXPECT_EQ(result.signal, SIGKILL) << when;
      EXPECT_TRUE(old_or_new(directory_, created)) << when;
      fs::remove(path("calls.log"));
      expect_cleared_by_next_session(directory_, when);
    }
  }
}

TEST_F(ZephTest, AKillAtAnyMomentOfAStrictCreateLeavesTheOldFileOrTheNew) {
  if (as_windows_program()) GTEST_SKIP() << "needs POSIX signals";
  // A Create of some megabytes, read from a file, so that the kill can come
  // at any moment of it.
  create_session session;
  session.entries = repeated("TCAN entry of some length\n", 150000) + "\n\n\n";
  write_file("answers.txt", session.typed());
  child_options from_file;
  from_file.input_file = path("answers.txt");
  std::vector<std::string> command = zeph_nopause();
  command.push_back("--strict");
  put_old_files(directory_);
  double started = seconds_now();
  child_process whole = start_child(command, directory_, from_file);
  ASSERT_EQ(finish_child(whole, 30).status, 0);
  double duration = seconds_now() - started;
  const std::string created = read_file("EXAMPLE.CFG");
  fs::remove(path("answers.txt.bak"));
  std::random_device seed_source;
  const unsigned seed = seed_source();
  std::mt19937 draw(seed);
  std::uniform_real_distribution<double> moment(0, duration * 1.2);
  for (int round = 0; round < 12; ++round) {
    put_old_files(directory_);
    double wait = moment(draw);
    child_process child = start_child(command, directory_, from_file);
    std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    send_signal(child, SIGKILL);
    finish_child(child, 30);
    std::string when = "round " + std::to_string(round) + " of seed " +
                       std::to_string(seed) + ", killed after " +
                       std::to_string(wait) + " s";
    EXPECT_TRUE(old_or_new(directory_, created)) << when;
    fs::remove(path("answers.txt"));
    expect_cleared_by_next_session(directory_, when);
    write_file("answers.txt", session.typed());
  }
}

}  // namespace
}  // namespace end_to_end
