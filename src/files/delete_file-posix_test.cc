#include <errno.h>
#include <gtest/gtest.h>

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

}  // namespace
