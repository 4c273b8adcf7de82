/*
 * Runs the output-file calls against real POSIX files, descriptors and a FIFO, in a fresh
 * temporary folder that the fixture makes before each test and removes after it. A test opens by
 * name, gets a handle and a record of what the open found, and passes the handle on to the write,
 * read, resize, sync and close calls. The checks cover which descriptor numbers may come back, the
 * refusal of a second open, and an open in write mode that leaves the old bytes in place.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "config/output_file.h"

namespace {

namespace fs = std::filesystem;

class OutputFilePosixTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so the pattern is a writable array, copied to
    // directory_ only after the call.
    char pattern[] = "/tmp/zeph_output_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
  }
  void TearDown() override {
    // With an error_code, remove_all reports a failure instead of throwing out of the teardown.
    std::error_code ignored;
    fs::remove_all(directory_, ignored);
  }
  std::string path(const char* name) const { return directory_ + "/" + name; }
  std::string directory_;
};

TEST_F(OutputFilePosixTest, NoFileTakesThePlaceOfAStandardDescriptor) {
  // As when standard input, output and error were closed and no /dev/null
  // could fill them: every open below would get 0, 1 or 2.
  int saved[3];
  // The copies get numbers from 10 up, which leaves 0, 1 and 2 free once the originals are closed.
  for (int fd = 0; fd < 3; ++fd) saved[fd] = fcntl(fd, F_DUPFD_CLOEXEC, 10);
  for (int fd = 0; fd < 3; ++fd) close(fd);
  os_file config = -1;
  os_file created = -1;
  output_file_facts facts{};
  file_status opened = open_output_file(path("A.CFG").c_str(), open_mode::write,
                                        &config, &facts);
  // Results are only stored until the descriptors are back: an ASSERT that failed here would
  // return with standard output still closed.
  bool made = create_new_file(path("B.CFG").c_str(), &created);
  bool synced =
      opened == file_status::done && sync_folder_of(path("A.CFG").c_str());
  for (int fd = 0; fd < 3; ++fd) {
    dup2(saved[fd], fd);
    close(saved[fd]);
  }
  ASSERT_EQ(opened, file_status::done);
  ASSERT_TRUE(made);
  EXPECT_TRUE(synced);
  // One that took a standard descriptor was closed by the dup2 above.
  EXPECT_GE(config, 3);
  EXPECT_GE(created, 3);
  for (os_file file : {config, created}) {
    // A lower number now belongs to a restored standard stream, which must stay open for the test
    // runner.
    if (file >= 3) {
      EXPECT_TRUE(close_output_file(file));
    }
  }
}

TEST_F(OutputFilePosixTest, ASecondOpenOfAnOpenFileIsRefused) {
  const std::string name = path("L.CFG");
  for (open_mode mode : {open_mode::write, open_mode::append}) {
    os_file first = -1;
    os_file second = -1;
    output_file_facts facts{};
    ASSERT_EQ(open_output_file(name.c_str(), open_mode::append, &first, &facts),
              file_status::done);
    // Both opens come from one process, so the refusal has to hold between two opens, not just
    // between two processes.
    EXPECT_EQ(open_output_file(name.c_str(), mode, &second, &facts),
              file_status::failed);
    EXPECT_TRUE(close_output_file(first));
    // Free again once the first session closes.
    ASSERT_EQ(open_output_file(name.c_str(), mode, &second, &facts),
              file_status::done);
    EXPECT_TRUE(close_output_file(second));
  }
}

TEST_F(OutputFilePosixTest, TheOpenTellsWhatItFoundAndEmptiesNothing) {
  const std::string name = path("F.CFG");
  os_file file = -1;
  output_file_facts facts{};
  ASSERT_EQ(open_output_file(name.c_str(), open_mode::write, &file, &facts),
            file_status::done);
  EXPECT_TRUE(facts.created);
  EXPECT_TRUE(facts.regular);
  std::size_t written = 0;
  EXPECT_EQ(write_output_file(file, "AB\r\n", 4, &written), file_status::done);
  EXPECT_TRUE(sync_output_file(file));
  EXPECT_TRUE(close_output_file(file));

  ASSERT_EQ(open_output_file(name.c_str(), open_mode::write, &file, &facts),
            file_status::done);
  EXPECT_FALSE(facts.created);
  EXPECT_EQ(facts.size, 4u);
  char bytes[8] = {};
  std::size_t got = 0;
  // From offset 1 of 4 bytes, 8 are asked for and 3 arrive: reaching the end early still counts as
  // success.
  EXPECT_TRUE(read_output_file(file, 1, bytes, sizeof bytes, &got));
  EXPECT_EQ(std::string(bytes, got), "B\r\n");
  // After a cut every write still goes to the end.
  EXPECT_TRUE(resize_output_file(file, 1));
  EXPECT_EQ(write_output_file(file, "Z", 1, &written), file_status::done);
  EXPECT_TRUE(close_output_file(file));
  // "A" is left by the cut and "Z" follows it. A write at offset 0 would give size 1, one at the
  // old end size 5.
  EXPECT_EQ(fs::file_size(name), 2u);

  ASSERT_EQ(mkfifo(path("FIFO").c_str(), 0600), 0);
  // A reader, so that the open does not wait for one.
  int reader = open(path("FIFO").c_str(), O_RDONLY | O_NONBLOCK);
  EXPECT_GE(reader, 0);
  file_status opened =
      open_output_file(path("FIFO").c_str(), open_mode::write, &file, &facts);
  EXPECT_EQ(opened, file_status::done);
  // After a failed open, file could still hold the descriptor closed above, so it is not used.
  if (opened == file_status::done) {
    EXPECT_FALSE(facts.regular);
    // A FIFO cannot be synced, and loses nothing by it.
    EXPECT_TRUE(sync_output_file(file));
    EXPECT_TRUE(close_output_file(file));
  }
  if (reader >= 0) close(reader);
}

}  // namespace
