/*
 * Tests the configuration file writer against a fake file system, comparing the bytes that a
 * session leaves with those expected. A session resets the fake files, seeds old contents where a
 * case needs them, and inside run_call opens a file by name, puts lines and then closes, abandons
 * or undoes it. The writer's calls pass no handle, so the open file is state they share, and the
 * open must come first. Faults such as a full disk, a failing sync or a refused rename are
 * switched on through the fake at the point in the session where they should bite.
 */
#include "config/writer.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/expect_bytes.h"
#include "testing/file_system_fake.h"
#include "testing/session.h"

namespace {

// Hands the lines over and syncs them, as before the program waits.
file_status hand_over_and_sync() {
  // A failed hand-over is returned as it is and the sync is skipped, so done means that both steps
  // succeeded.
  file_status status = hand_over_config_lines();
  return status == file_status::done ? sync_config_file() : status;
}

// Runs body with name open in a fresh file system; returns what it left.
template <typename Body>
session_result with_open_file(const char* name, const Body& body) {
  // The reset comes before the session, so no file from an earlier call is left under the same
  // name.
  fake_files_reset();
  return run_call({}, [&] {
    // A failing ASSERT_EQ returns from this lambda only: body is skipped, but the caller still
    // gets a session_result and goes on to its own checks.
    ASSERT_EQ(
        open_config_file_named({name, name_origin::bytes}, open_mode::write),
        file_status::done);
    body();
  });
}

TEST(ConfigFileTest, LinesAreWrittenWholeAcrossManyBuffers) {
  std::string expected;
  session_result run = with_open_file("MANY.CFG", [&] {
    for (int i = 0; i < 5000; ++i) {
      // Lengths run from 0 to 79 and letters from a to z, so lines meet the buffer's end at
      // varying places and a lost or swapped line shows. For i = 83 the value is "fff": 83 % 80 is
      // 3 and 83 % 26 is 5.
      std::string value(i % 80, static_cast<char>('a' + i % 26));
      EXPECT_EQ(put_setting_line(key_translate, value.c_str()),
                file_status::done);
      expected += key_translate + value + "\r\n";
    }
    EXPECT_EQ(close_config_file(), file_status::done);
  });
  EXPECT_EQ(run.problems, "");
  EXPECT_BYTES_EQ(run.files.at("MANY.CFG"), expected);
}

TEST(ConfigFileTest, TheFileEndsWithAWholeLineAtEveryMoment) {
  // Lines of every length, many buffers of them: whenever the program ends,
  // however abruptly, the file ends with a whole line.
  session_result run = with_open_file("CUT.CFG", [&] {
    for (int i = 0; i < 5000; ++i) {
      std::string value(i % 80, 'v');
      put_setting_line(key_translate, value.c_str());
      // Reads the fake disk directly, with no hand-over first, so it sees just what would remain
      // if the program ended after this put.
      const std::string& file = fake_files().at("CUT.CFG");
      // An empty file passes, since the first lines may still be in the buffer.
      if (!file.empty() && file.compare(file.size() - 2, 2, "\r\n") != 0) {
        ADD_FAILURE() << "a cut line after " << i << " lines, at "
                      << file.size();
        // One cut line is enough to fail; going on could report the same fault thousands of times.
        break;
      }
    }
    EXPECT_EQ(close_config_file(), file_status::done);
  });
  EXPECT_EQ(run.problems, "");
}

TEST(ConfigFileTest, TheFileEndsWithAWholeLineOnceWrittenOut) {
  // Written out before a wait, the file holds every line so far, synced.
  std::string expected;
  session_result run = with_open_file("WAIT.CFG", [&] {
    for (int i = 0; i < 1000; ++i) {
      put_setting_line(key_conf, std::to_string(i).c_str());
      expected += key_conf + std::to_string(i) + "\r\n";
    }
    EXPECT_EQ(hand_over_and_sync(), file_status::done);
    EXPECT_BYTES_EQ(fake_files().at("WAIT.CFG"), expected);
    // Counted before the close, so the one sync is that of hand_over_and_sync.
    EXPECT_EQ(fake_syncs(), 1);
    EXPECT_EQ(close_config_file(), file_status::done);
  });
  EXPECT_BYTES_EQ(run.files.at("WAIT.CFG"), expected);
}

TEST(ConfigFileTest, AFullDiskDropsTheLinesAndIsTold) {
  // Many times the lines that the buffer holds, every hand-over failing:
  // none may be kept beyond the buffer's end.
  session_result run = with_open_file("FULL.CFG", [] {
    for (int i = 0; i < 20000; ++i) {
      // Each line has 81 bytes besides its key, so the loop puts over 1.6 million bytes. The
      // results of the puts are ignored here; the failure has to come out at the close.
      put_setting_line(key_translate, std::string(79, 'x').c_str());
    }
    EXPECT_EQ(close_config_file(), file_status::failed);
  });
  EXPECT_BYTES_EQ(run.files.at("FULL.CFG"), "");
  EXPECT_EQ(run.problems, "");
}

TEST(ConfigFileTest, ADiskThatFillsInTheMiddleOfALineLeavesWholeLines) {
  // 100 lines of 36 bytes; room for some of them, and part of the next.
  const std::string line = std::string(key_conf) + "12345678901234567890\r\n";
  // Must equal line.size(), as the rooms below are computed from it: a key of 14 bytes, 20 digits
  // and the 2 bytes of the line end.
  constexpr std::size_t size = 36;
  // Room that ends inside a line must leave nothing of that line. Room 55 takes one line of 36
  // bytes and 19 bytes of the next, and 1 line may stay; 60 * 36 + 18 is 2178, of which 2160 bytes
  // may stay, whether the lines go out one by one or together. With exactly 40 lines of room, the
  // 41st must leave no trace.
  const struct {
    const char* name;
    std::size_t room;
    bool written_out_each_line;  // as when the operator is awaited
    std::size_t whole_lines;
  } cases[] = {
      {"no room at all", 0, false, 0},
      {"room for a byte", 1, false, 0},
      {"room for a line and a half", 55, true, 1},
      {"room for 60 lines and a half", 60 * size + 18, true, 60},
      {"room for 60 lines and a half, one buffer", 60 * size + 18, false, 60},
      {"room for exactly 40 lines", 40 * size, true, 40},
  };
  for (const auto& c : cases) {
    bool failed_seen = false;
    // Starts as done, the opposite of what is expected, so the check after the session also fails
    // if the body never ran.
    file_status closed = file_status::done;
    session_result run = with_open_file("SMALL.CFG", [&] {
      fake_set_room(c.room);
      for (int i = 0; i < 100; ++i) {
        // Passes only the digits: the pointer skips the key, and the length, 36 - 14 - 2 = 20,
        // stops before the line end, which the writer adds itself.
        put_setting_line(key_conf, line.c_str() + key_size,
                         line.size() - key_size - 2);
        // The result is ignored on purpose of the case: lines keep coming after the disk has
        // filled, and none of them may land behind the whole lines already there.
        if (c.written_out_each_line) hand_over_and_sync();
      }
      // Where lines are not written out one by one, the failure may first appear at the close, so
      // config_file_failed() is required to be true beforehand only in the other cases.
      failed_seen = config_file_failed() || !c.written_out_each_line;
      closed = close_config_file();
    });
    EXPECT_EQ(run.problems, "") << c.name;
    EXPECT_TRUE(failed_seen) << c.name;
    EXPECT_EQ(closed, file_status::failed) << c.name;
    std::string expected;
    for (std::size_t i = 0; i < c.whole_lines; ++i) expected += line;
    EXPECT_BYTES_EQ(run.files.at("SMALL.CFG"), expected) << c.name;
  }
}

TEST(ConfigFileTest, ASyncThatFailsIsAWriteThatFailed) {
  session_result run = with_open_file("SYNC.CFG", [] {
    put_setting_line(key_work, "W");
    EXPECT_EQ(hand_over_and_sync(), file_status::done);
    EXPECT_FALSE(config_file_failed());
    fake_fail_syncs();
    put_setting_line(key_qwkdir, "Q");
    EXPECT_EQ(hand_over_and_sync(), file_status::failed);
    EXPECT_TRUE(config_file_failed());
    // Said once: the next write-out has nothing to write or sync.
    EXPECT_EQ(hand_over_and_sync(), file_status::done);
    put_setting_line(key_repdir, "R");
    // The done just before does not clear the file of its failure: a caller who looks only at the
    // close must still learn of it.
    EXPECT_EQ(close_config_file(), file_status::failed);
  });
  EXPECT_EQ(run.problems, "");
}

TEST(ConfigFileTest, TheCloseSyncsWhatNoWaitWroteOut) {
  // An answer file piped in never makes the program wait: the close is the
  // only sync, and status 0 must mean that the file is on disk.
  int syncs = 0;
  with_open_file("PIPED.CFG", [&] {
    put_setting_line(key_work, "W");
    EXPECT_EQ(close_config_file(), file_status::done);
    // Taken inside the session, after the close, because the next with_open_file resets the fake.
    syncs = fake_syncs();
  });
  EXPECT_EQ(syncs, 1);
  session_result failed = with_open_file("PIPED.CFG", [] {
    put_setting_line(key_work, "W");
    fake_fail_syncs();
    EXPECT_EQ(close_config_file(), file_status::failed);
  });
  EXPECT_EQ(failed.problems, "");
}

TEST(ConfigFileTest, AddWritesWhereAReaderOfTheFileLooks) {
  const std::string added = std::string(key_conf) + "9\r\n";
  // Only the run of Ctrl-Z at the very end is cut; one with other bytes after it stays. Then an
  // unfinished last line gets just what it lacks: "A\x1a" becomes "A" and then "A\r\n", while
  // "A\r" gains only "\n". A lone "\n" already ends a line and is not converted.
  const struct {
    const char* name;
    std::string before;
    std::string after;  // before the added line
  } cases[] = {
      {"whole lines", "A\r\n", "A\r\n"},
      {"a Ctrl-Z at the end", "A\r\n\x1a", "A\r\n"},
      {"more Ctrl-Z than a piece of the look",
       "A\r\n" + std::string(1000, '\x1a'), "A\r\n"},
      {"a last line without its line end", "A", "A\r\n"},
      {"a last line with its carriage return only", "A\r", "A\r\n"},
      {"without its line end, before a Ctrl-Z", "A\x1a", "A\r\n"},
      {"a Ctrl-Z inside, kept", "A\x1a\r\n", "A\x1a\r\n"},
      {"only Ctrl-Z", "\x1a\x1a", ""},
      {"a Unix line end", "A\n", "A\n"},
  };
  for (const auto& c : cases) {
    fake_files_reset();
    fake_put_file("OLD.CFG", c.before);
    session_result run = run_call({}, [&] {
      ASSERT_EQ(open_config_file_named({"OLD.CFG", name_origin::bytes},
                                       open_mode::append),
                file_status::done);
      // Nothing changes before a line goes out.
      EXPECT_EQ(hand_over_and_sync(), file_status::done);
      // The open alone must leave a trailing Ctrl-Z or an unfinished line as it was; the repair
      // waits for the first added line.
      EXPECT_BYTES_EQ(fake_files().at("OLD.CFG"), c.before) << c.name;
      put_setting_line(key_conf, "9");
      EXPECT_EQ(close_config_file(), file_status::done) << c.name;
    });
    EXPECT_EQ(run.problems, "") << c.name;
    EXPECT_BYTES_EQ(run.files.at("OLD.CFG"), c.after + added) << c.name;
  }
}

TEST(ConfigFileTest, AnAbandonedFileIsRemovedOnlyWhenTheOpenMadeIt) {
  const struct {
    const char* name;
    // Needed beside before: a file the open made and an empty one that was already there both hold
    // no bytes, yet only the first may be removed.
    bool there;
    std::string before;
  } cases[] = {
      {"a file the open made", false, ""},
      {"an empty file that was there", true, ""},
      {"a file with lines", true, "A\r\n\x1a"},
  };
  for (const auto& c : cases) {
    fake_files_reset();
    if (c.there) fake_put_file("ADD.CFG", c.before);
    session_result run = run_call({}, [&] {
      ASSERT_EQ(open_config_file_named({"ADD.CFG", name_origin::bytes},
                                       open_mode::append),
                file_status::done);
      abandon_config_file();
    });
    EXPECT_EQ(run.problems, "") << c.name;
    EXPECT_EQ(run.files.count("ADD.CFG"), c.there ? 1u : 0u) << c.name;
    if (c.there) {
      EXPECT_BYTES_EQ(run.files.at("ADD.CFG"), c.before) << c.name;
    }
  }
}

// Returns the file that name holds, or "(none)".
std::string file(const std::string& name) {
  auto found = fake_files().find(name);
  // "(none)" keeps a missing file apart from an empty one, which gives "". The result is a copy,
  // so later writes do not change it.
  return found == fake_files().end() ? "(none)" : found->second;
}

TEST(ConfigFileTest, AnAddUndoneHoldsTheBytesItsOpenFound) {
  const struct {
    const char* name;
    bool there;
    std::string before;
    std::size_t room;  // the disk's room, 0 for no limit
  } cases[] = {
      {"whole lines", true, "A\r\n", 0},
      {"a Ctrl-Z at the end", true, "A\r\n\x1a", 0},
      {"more Ctrl-Z than a piece of the look and of the put back", true,
       "A\r\n" + std::string(1500, '\x1a'), 0},
      {"a last line without its line end", true, "A", 0},
      {"a last line with its carriage return only", true, "A\r", 0},
      {"only Ctrl-Z", true, "\x1a\x1a", 0},
      {"an empty file", true, "", 0},
      {"a file the open made", false, "", 0},
      {"a disk that filled in a line", true, "A\r\n\x1a", 40},
  };
  for (const auto& c : cases) {
    const std::string& before = c.before;
    fake_files_reset();
    if (c.there) fake_put_file("ADD.CFG", before);
    if (c.room != 0) fake_set_room(c.room);
    // Starts as a value the test does not expect, so the check below proves that the undo set it.
    config_left left = config_left::as_written;
    session_result run = run_call({}, [&] {
      ASSERT_EQ(open_config_file_named({"ADD.CFG", name_origin::bytes},
                                       open_mode::append, nullptr,
                                       config_changes::all_or_nothing),
                file_status::done);
      for (int i = 0; i < 3; ++i) {
        put_block_start_line(key_conf, "12", 2);
        put_setting_line(key_hubnum, "34");
      }
      // The result is not checked, because this hand-over may fail in the case where the disk
      // fills.
      hand_over_and_sync();
      // The lines reach the file as they are put, Ctrl-Z cut.
      EXPECT_NE(file("ADD.CFG"), before) << c.name;
      // Done speaks of the undo, not of the lines: it is expected even after the disk has filled.
      EXPECT_EQ(undo_config_file(&left), file_status::done) << c.name;
    });
    EXPECT_EQ(run.problems, "") << c.name;
    EXPECT_EQ(left, config_left::unchanged) << c.name;
    // Looks the file up through file(), since at() would throw where the undo has rightly removed
    // it.
    EXPECT_BYTES_EQ(file("ADD.CFG"), c.there ? before : "(none)") << c.name;
  }
}

TEST(ConfigFileTest, AnAddAllOrNothingThatFailsAtItsClosePutsTheFileBack) {
  const std::string before = "A\r\n\x1a";
  for (bool there : {true, false}) {
    fake_files_reset();
    if (there) fake_put_file("ADD.CFG", before);
    config_left left = config_left::as_written;
    session_result run = run_call({}, [&] {
      ASSERT_EQ(open_config_file_named({"ADD.CFG", name_origin::bytes},
                                       open_mode::append, nullptr,
                                       config_changes::all_or_nothing),
                file_status::done);
      put_block_start_line(key_conf, "12", 2);
      // The disk fills in the last write, the close's.
      fake_set_room(10);
      // No undo is called here: the failing close has to restore the old bytes, or remove the file
      // it made, and report that through left.
      EXPECT_EQ(close_config_file(&left), file_status::failed) << there;
    });
    EXPECT_EQ(run.problems, "") << there;
    EXPECT_EQ(left, config_left::unchanged) << there;
    EXPECT_BYTES_EQ(file("ADD.CFG"), there ? before : "(none)") << there;
  }
}

TEST(ConfigFileTest, ACreateAllOrNothingChangesTheFileOnlyAtItsClose) {
  const std::string old = "SYSTEM      = WILDCAT2\r\nATTLIMIT    = 0\r\n";
  const std::string lines = std::string(key_system) + "WILDCAT3\r\n";
  const struct {
    const char* name;
    // Run after the lines are synced and just before the close, so it can disturb only the
    // replacing. The lambdas below capture nothing, which lets them convert to this plain pointer.
    void (*fault)();
    config_left left;
    bool there;   // VOXA.CFG and an older backup there before
    bool undone;  // the session ends before the close
  } cases[] = {
      {"closed", nullptr, config_left::as_written, true, false},
      {"closed, no file before", nullptr, config_left::as_written, false,
       false},
      {"undone", nullptr, config_left::unchanged, true, true},
      {"undone, no file before", nullptr, config_left::unchanged, false, true},
      {"a sync that fails at the close", fake_fail_syncs,
       config_left::unchanged, true, false},
      {"a backup that cannot be replaced",
       [] { fake_hold_lock("VOXA.CFG.bak"); }, config_left::unchanged, true,
       false},
      {"a file that another program has open",
       [] { fake_hold_open_elsewhere("VOXA.CFG"); }, config_left::unchanged,
       true, false},
      {"a file that another program opens as it is replaced",
       [] { fake_refuse_renames_over("VOXA.CFG"); },
       config_left::backup_changed, true, false},
  };
  for (const auto& c : cases) {
    fake_files_reset();
    if (c.there) {
      fake_put_file("VOXA.CFG", old);
      fake_put_file("VOXA.CFG.bak", "OLDER");
    }
    config_left left = config_left::as_written;
    file_status closed = file_status::done;
    session_result run = run_call({}, [&] {
      ASSERT_EQ(open_config_file_named({"VOXA.CFG", name_origin::bytes},
                                       open_mode::write, nullptr,
                                       config_changes::all_or_nothing),
                file_status::done)
          << c.name;
      EXPECT_TRUE(config_file_replacing()) << c.name;
      put_setting_line(key_system, "WILDCAT3");
      EXPECT_EQ(hand_over_and_sync(), file_status::done) << c.name;
      EXPECT_BYTES_EQ(file("VOXA.CFG.new.tmp"), lines) << c.name;
      // With no file before, the name already exists as an empty file during the session, not as
      // "(none)"; it must be gone again after an undo.
      EXPECT_BYTES_EQ(file("VOXA.CFG"), c.there ? old : "") << c.name;
      EXPECT_BYTES_EQ(file("VOXA.CFG.bak"), c.there ? "OLDER" : "(none)")
          << c.name;
      if (c.fault != nullptr) c.fault();
      closed = c.undone ? undo_config_file(&left) : close_config_file(&left);
    });
    EXPECT_EQ(run.problems, "") << c.name;
    EXPECT_EQ(left, c.left) << c.name;
    bool replaced = c.left == config_left::as_written;
    // An undone session returns done although nothing was replaced, so the status alone does not
    // tell whether the new lines are in place; left does.
    EXPECT_EQ(closed,
              replaced || c.undone ? file_status::done : file_status::failed)
        << c.name;
    const char* none = "(none)";
    EXPECT_BYTES_EQ(file("VOXA.CFG"), replaced  ? lines
                                      : c.there ? old
                                                : none)
        << c.name;
    // The backup is replaced before the file itself. If the last rename is refused, VOXA.CFG keeps
    // the old lines and the backup holds them too, "OLDER" being lost: that is backup_changed.
    // Faults that strike earlier leave "OLDER" in place, and without a file before no backup is
    // made.
    EXPECT_BYTES_EQ(
        file("VOXA.CFG.bak"),
        c.left == config_left::backup_changed || (replaced && c.there) ? old
        : c.there                                                      ? "OLDER"
                                                                       : none)
        << c.name;
    // However the session ends, neither temporary file may stay behind.
    EXPECT_EQ(file("VOXA.CFG.new.tmp"), none) << c.name;
    EXPECT_EQ(file("VOXA.CFG.bak.tmp"), none) << c.name;
  }
}

}  // namespace
