/*
 * Checks deletion on POSIX with two tables. One hands errno values straight to
 * classify_delete_error; the other gives a real file in a fresh temporary directory different
 * permission bits and lets delete_file decide.
 */
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "files/delete_file.h"

namespace {

TEST(DeleteFileTest, ErrorCodesAreSortedIntoTheClassesTheOperatorIsTold) {
  const struct {
    int code;
    delete_result expected;
  } cases[] = {
      {ENOENT, delete_result::not_found},
      {ENOTDIR, delete_result::not_found},
      {EACCES, delete_result::access_denied},
      {EPERM, delete_result::access_denied},
      {EROFS, delete_result::access_denied},
      {EBUSY, delete_result::access_denied},
      {ETXTBSY, delete_result::access_denied},
      {EISDIR, delete_result::access_denied},
      {EIO, delete_result::other_failure},
      {ENAMETOOLONG, delete_result::other_failure},
      {ELOOP, delete_result::other_failure},
      {0, delete_result::other_failure},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(classify_delete_error(static_cast<unsigned long>(c.code)),
              c.expected)
        << "errno " << c.code;
  }
}

TEST(DeleteFileTest, AnyWriteBitMakesAFileDeletable) {
  char directory[] = "/tmp/zeph_delete_bits_XXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  const std::string file = std::string(directory) + "/A.CFG";
  const struct {
    mode_t mode;
    delete_result expected;
  } cases[] = {
      {0444, delete_result::access_denied},
      {0000, delete_result::access_denied},
      {0555, delete_result::access_denied},
      {0644, delete_result::deleted},
      {0464, delete_result::deleted},
      {0446, delete_result::deleted},
  };
  for (const auto& c : cases) {
    // The row's mode is set by chmod, not here, because the umask cuts the mode given to open:
    // under 022, 0446 would become 0444 and lose its only write bit.
    int fd = open(file.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_EQ(chmod(file.c_str(), c.mode), 0);
    EXPECT_EQ(delete_file({file.c_str(), name_origin::bytes}), c.expected)
        << std::oct << c.mode;
    // The name must be gone exactly when the row expects deleted. F_OK asks only for existence, so
    // mode 0000 does not hide the file.
    EXPECT_EQ(access(file.c_str(), F_OK) == 0,
              c.expected != delete_result::deleted)
        << std::oct << c.mode;
    // Clears what a refused row left, since an ordinary user could not open a 0444 file for
    // writing in the next round.
    unlink(file.c_str());
  }
  rmdir(directory);
}

}  // namespace
