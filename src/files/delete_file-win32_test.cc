/*
 * Hands Windows error codes straight to classify_delete_error and compares the class that comes
 * back, so no file is needed. The last two codes have no case in its switch and show that the
 * default gives other_failure.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "files/delete_file.h"

namespace {

TEST(DeleteFileTest, WindowsErrorsAreSortedIntoTheClassesTheOperatorIsTold) {
  const struct {
    DWORD code;
    delete_result expected;
  } cases[] = {
      {ERROR_FILE_NOT_FOUND, delete_result::not_found},
      {ERROR_PATH_NOT_FOUND, delete_result::not_found},
      {ERROR_BAD_NETPATH, delete_result::not_found},
      {ERROR_BAD_NET_NAME, delete_result::not_found},
      {ERROR_INVALID_NAME, delete_result::not_found},
      {ERROR_ACCESS_DENIED, delete_result::access_denied},
      {ERROR_SHARING_VIOLATION, delete_result::access_denied},
      {ERROR_LOCK_VIOLATION, delete_result::access_denied},
      {ERROR_WRITE_PROTECT, delete_result::access_denied},
      {ERROR_NETWORK_ACCESS_DENIED, delete_result::access_denied},
      {ERROR_NOT_READY, delete_result::other_failure},
      {ERROR_GEN_FAILURE, delete_result::other_failure},
  };
  // DWORD is unsigned long, the parameter's own type, so the code is passed without a cast.
  for (const auto& c : cases) {
    EXPECT_EQ(classify_delete_error(c.code), c.expected) << "error " << c.code;
  }
}

}  // namespace
