// What both platform files must do with the calls of files/output_file.h,
// against the real operating system. What only one of them has (the
// standard descriptors and FIFOs of POSIX, the names Windows reads its own
// way) is in output_file-posix_test.cc and output_file-win32_test.cc.
#include "files/output_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "files/delete_file.h"
#include "testing/temp_folder.h"

namespace {

using OutputFileTest = TempFolderTest;

// The first open is append in both passes, so each mode is tried against the same kind of holder.
// Only the first pass creates L.CFG; the second finds it left over from the first.
TEST_F(OutputFileTest, ASecondOpenOfAnOpenFileIsRefused) {
  const std::string name = path("L.CFG");
  for (open_mode mode : {open_mode::write, open_mode::append}) {
    const char* mode_name = mode == open_mode::write ? "write" : "append";
    os_file first = -1;
    os_file second = -1;
    output_file_facts facts{};
    ASSERT_EQ(open_output_file({name.c_str(), name_origin::bytes},
                               open_mode::append, &first, &facts),
              file_status::done)
        << mode_name;
    // A check that does not end the test: after a wrong result here the run still reaches the
    // close of first.
    EXPECT_EQ(open_output_file({name.c_str(), name_origin::bytes}, mode,
                               &second, &facts),
              file_status::failed)
        << mode_name;
    EXPECT_TRUE(close_output_file(first)) << mode_name;
    // Free again once the first session closes.
    ASSERT_EQ(open_output_file({name.c_str(), name_origin::bytes}, mode,
                               &second, &facts),
              file_status::done)
        << mode_name;
    // Needed before the next pass, whose first open takes the same name and would be refused while
    // second is open.
    EXPECT_TRUE(close_output_file(second)) << mode_name;
  }
}

// The two files differ in size, 3 bytes against 0, so the size found under L.CFG tells which of
// them stands there.
TEST_F(OutputFileTest, AnOpenFileIsNeitherDeletedNorReplaced) {
  const std::string name = path("L.CFG");
  const std::string other = path("OTHER.CFG");
  const file_name held{name.c_str(), name_origin::bytes};
  const file_name replacement{other.c_str(), name_origin::bytes};
  os_file file = -1;
  os_file made = -1;
  output_file_facts facts{};
  ASSERT_EQ(open_output_file(held, open_mode::append, &file, &facts),
            file_status::done);
  std::size_t written = 0;
  EXPECT_EQ(write_output_file(file, "A\r\n", 3, &written), file_status::done);
  ASSERT_TRUE(create_new_file(replacement, &made));
  // Closed before the replacement is tried, so that the open L.CFG is the only one left to refuse
  // it.
  EXPECT_TRUE(close_output_file(made));
  // Another session's Delete, and a Create's backup renamed over it.
  EXPECT_EQ(delete_file(held), delete_result::access_denied);
  EXPECT_FALSE(replace_file(replacement, held));
  // A refusal must leave both sides as they were: the 3 bytes still under the held name, and the
  // replacement still under its own.
  EXPECT_EQ(std::filesystem::file_size(name), 3u);
  EXPECT_TRUE(std::filesystem::exists(other));
  EXPECT_TRUE(close_output_file(file));
  // Free once the session closes it.
  EXPECT_TRUE(replace_file(replacement, held));
  // Now the empty OTHER.CFG stands under the name; 3 here would mean that the old file had
  // survived.
  EXPECT_EQ(std::filesystem::file_size(name), 0u);
  EXPECT_EQ(delete_file(held), delete_result::deleted);
  EXPECT_FALSE(std::filesystem::exists(name));
}

TEST_F(OutputFileTest, TheCloseThatRemovesTakesTheFileItClosed) {
  const std::string name = path("NEW.CFG");
  const file_name made{name.c_str(), name_origin::bytes};
  os_file file = -1;
  output_file_facts facts{};
  ASSERT_EQ(open_output_file(made, open_mode::append, &file, &facts),
            file_status::done);
  // This call does the closing too, so no close_output_file follows it.
  EXPECT_TRUE(close_and_remove_output_file(file, made));
  EXPECT_FALSE(std::filesystem::exists(name));
}

// The file's size goes from 4 bytes to 1 by the cut and to 2 by the last write; each open must
// report the size as it then is.
TEST_F(OutputFileTest, TheOpenTellsWhatItFoundAndEmptiesNothing) {
  const std::string name = path("F.CFG");
  os_file file = -1;
  output_file_facts facts{};
  ASSERT_EQ(open_output_file({name.c_str(), name_origin::bytes},
                             open_mode::write, &file, &facts),
            file_status::done);
  EXPECT_TRUE(facts.created);
  EXPECT_TRUE(facts.regular);
  std::size_t written = 0;
  EXPECT_EQ(write_output_file(file, "AB\r\n", 4, &written), file_status::done);
  EXPECT_EQ(written, 4u);
  EXPECT_TRUE(sync_output_file(file));
  EXPECT_TRUE(close_output_file(file));

  ASSERT_EQ(open_output_file({name.c_str(), name_origin::bytes},
                             open_mode::write, &file, &facts),
            file_status::done);
  // The same mode as before, now on a file that exists: created must turn false, and a size of 4
  // shows that opening for write cut nothing.
  EXPECT_FALSE(facts.created);
  EXPECT_TRUE(facts.regular);
  EXPECT_EQ(facts.size, 4u);
  char bytes[8] = {};
  std::size_t got = 0;
  // Asks for 8 bytes from offset 1 where only 3 remain: a short read succeeds, and got tells how
  // many came.
  EXPECT_TRUE(read_output_file(file, 1, bytes, sizeof bytes, &got));
  EXPECT_EQ(std::string(bytes, got), "B\r\n");
  // After a cut every write still goes to the end.
  EXPECT_TRUE(resize_output_file(file, 1));
  EXPECT_EQ(write_output_file(file, "Z", 1, &written), file_status::done);
  EXPECT_TRUE(close_output_file(file));
  // The 1 byte kept and the Z. A write at the old end, offset 4, would have made the size 5.
  EXPECT_EQ(std::filesystem::file_size(name), 2u);

  // What the cut kept and the write put after it.
  ASSERT_EQ(open_output_file({name.c_str(), name_origin::bytes},
                             open_mode::append, &file, &facts),
            file_status::done);
  EXPECT_EQ(facts.size, 2u);
  // The buffer still holds the earlier read's bytes, so its third is a stale line feed; the string
  // is built from got, here 2, to leave that out.
  EXPECT_TRUE(read_output_file(file, 0, bytes, sizeof bytes, &got));
  EXPECT_EQ(std::string(bytes, got), "AZ");
  EXPECT_TRUE(close_output_file(file));
}

#ifdef _WIN32
// Another open of an open file is another program's to Windows.
constexpr open_failure held_by_another_session = open_failure::in_use;
#else
// Expected even though both opens come from this one process.
constexpr open_failure held_by_another_session = open_failure::locked;
#endif

TEST_F(OutputFileTest, AFailedOpenSaysWhy) {
  std::filesystem::create_directory(path("dir"));
  // The temporary stream closes at the end of this statement, before the open below takes the
  // file.
  std::ofstream(path("HELD.CFG")) << "x";
  os_file held = -1;
  output_file_facts held_facts{};
  ASSERT_EQ(open_output_file({path("HELD.CFG").c_str(), name_origin::bytes},
                             open_mode::append, &held, &held_facts),
            file_status::done);
  const struct {
    std::string name;
    open_failure failure;
  } cases[] = {
      {path("missing") + "/X.CFG", open_failure::missing_folder},
      {path("dir"), open_failure::folder},
      {path("HELD.CFG"), held_by_another_session},
  };
  for (const auto& c : cases) {
    for (open_mode mode : {open_mode::write, open_mode::append}) {
      os_file file = -1;
      output_file_facts facts{};
      // Set to a value that no case expects, so that an open that fails without filling in the
      // reason is caught.
      facts.failure = open_failure::other;
      EXPECT_EQ(open_output_file({c.name.c_str(), name_origin::bytes}, mode,
                                 &file, &facts),
                file_status::failed)
          << c.name;
      EXPECT_EQ(facts.failure, c.failure) << c.name;
    }
  }
  // Held through all the cases, and let go here because the next open takes the same name and must
  // succeed.
  EXPECT_TRUE(close_output_file(held));
  // An open that succeeds has no failure.
  os_file file = -1;
  output_file_facts facts{};
  // Starts as a failure, so that the open itself has to reset it to none.
  facts.failure = open_failure::other;
  ASSERT_EQ(open_output_file({path("HELD.CFG").c_str(), name_origin::bytes},
                             open_mode::append, &file, &facts),
            file_status::done);
  EXPECT_EQ(facts.failure, open_failure::none);
  EXPECT_TRUE(close_output_file(file));
}

}  // namespace
