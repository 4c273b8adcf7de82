#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "files/output_file.h"
#include "testing/temp_folder.h"

namespace {

using OutputFilePosixTest = TempFolderTest;

TEST_F(OutputFilePosixTest, NoFileTakesThePlaceOfAStandardDescriptor) {
  // As when standard input, output and error were closed and no /dev/null
  // could fill them: every open below would get 0, 1 or 2.
  int saved[3];
  for (int fd = 0; fd < 3; ++fd) saved[fd] = fcntl(fd, F_DUPFD_CLOEXEC, 10);
  for (int fd = 0; fd < 3; ++fd) close(fd);
  os_file config = -1;
  os_file created = -1;
  output_file_facts facts{};
  file_status opened =
      open_output_file({path("A.CFG").c_str(), name_origin::bytes},
                       open_mode::write, &config, &facts);
  bool made =
      create_new_file({path("B.CFG").c_str(), name_origin::bytes}, &created);
  bool synced = opened == file_status::done &&
                sync_folder_of({path("A.CFG").c_str(), name_origin::bytes});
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
    if (file >= 3) {
      EXPECT_TRUE(close_output_file(file));
    }
  }
}

TEST_F(OutputFilePosixTest, AFifoIsOpenedAsNoRegularFile) {
  os_file file = -1;
  output_file_facts facts{};
  ASSERT_EQ(mkfifo(path("FIFO").c_str(), 0600), 0);
  // A reader, so that the open does not wait for one.
  int reader = open(path("FIFO").c_str(), O_RDONLY | O_NONBLOCK);
  EXPECT_GE(reader, 0);
  file_status opened =
      open_output_file({path("FIFO").c_str(), name_origin::bytes},
                       open_mode::write, &file, &facts);
  EXPECT_EQ(opened, file_status::done);
  if (opened == file_status::done) {
    EXPECT_FALSE(facts.regular);
    // A FIFO cannot be synced, and loses nothing by it.
    EXPECT_TRUE(sync_output_file(file));
    EXPECT_TRUE(close_output_file(file));
  }
  if (reader >= 0) close(reader);
}

TEST_F(OutputFilePosixTest, AnOpensErrorIsSortedIntoItsCause) {
  // A read-only file, whoever runs the test: root could open it, but its
  // mode is what the cause is read from.
  const std::string read_only = path("RO.CFG");
  const std::string writable = path("RW.CFG");
  std::ofstream(read_only) << "x";
  std::ofstream(writable) << "x";
  std::filesystem::permissions(read_only, std::filesystem::perms::owner_read);
  const struct {
    std::string name;
    int error;
    open_failure failure;
  } cases[] = {
      {"", ENOENT, open_failure::no_name},
      {path("none") + "/X.CFG", ENOENT, open_failure::missing_folder},
      {read_only + "/X.CFG", ENOTDIR, open_failure::missing_folder},
      {read_only, EACCES, open_failure::read_only},
      {read_only, EPERM, open_failure::read_only},
      {writable, EACCES, open_failure::access_denied},
      {path("NEW.CFG"), EACCES, open_failure::access_denied},
      {path("dir"), EISDIR, open_failure::folder},
      {path("prog"), ETXTBSY, open_failure::in_use},
      {path("long"), ENAMETOOLONG, open_failure::too_long},
      {writable, EROFS, open_failure::read_only_disk},
      {path("NEW.CFG"), ENOSPC, open_failure::disk_full},
      {path("NEW.CFG"), EDQUOT, open_failure::disk_full},
      {writable, EIO, open_failure::other},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(classify_open_error(c.name.c_str(),
                                  static_cast<unsigned long>(c.error)),
              c.failure)
        << c.name << " " << c.error;
  }
}

}  // namespace
