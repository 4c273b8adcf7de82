/*
 * Runs delete_file against real files in a temporary directory, using only what holds on both
 * systems. One test takes a file through deletion, a second attempt, a missing parent, a directory
 * and a read-only file, and checks the disk as well as the result.
 */
#include "files/delete_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(DeleteFileTest, DeletesFilesAndSortsWhatItCannotDelete) {
  const fs::path directory =
      fs::temp_directory_path() /
      ("zeph_delete_test_" + std::to_string(std::random_device{}()));
  fs::create_directories(directory / "dir");
  const std::string file = (directory / "A.CFG").string();
  // The unnamed stream closes at the end of this statement; on Windows a handle still open could
  // make the delete fail with a sharing violation.
  std::ofstream(file) << "x";

  EXPECT_EQ(delete_file({file.c_str(), name_origin::bytes}),
            delete_result::deleted);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(delete_file({file.c_str(), name_origin::bytes}),
            delete_result::not_found);
  EXPECT_EQ(delete_file({"", name_origin::bytes}), delete_result::not_found);
  // The string made here lives until the whole statement ends, so the pointer from c_str() stays
  // valid during the call.
  EXPECT_EQ(delete_file({(directory / "none" / "A.CFG").string().c_str(),
                         name_origin::bytes}),
            delete_result::not_found);
  // A directory is never removed, even an empty one.
  EXPECT_EQ(
      delete_file({(directory / "dir").string().c_str(), name_origin::bytes}),
      delete_result::access_denied);
  // On POSIX a directory skips the write-bit and lock steps, and it is unlink that refuses it,
  // with EISDIR or EPERM.
  EXPECT_TRUE(fs::is_directory(directory / "dir"));

  // A read-only file stays, whoever runs the test: on POSIX no write bit,
  // on Windows the read-only attribute that removing them sets.
  const std::string read_only = (directory / "RO.CFG").string();
  std::ofstream(read_only) << "x";
  fs::permissions(
      read_only,
      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
      fs::perm_options::remove);
  EXPECT_EQ(delete_file({read_only.c_str(), name_origin::bytes}),
            delete_result::access_denied);
  EXPECT_TRUE(fs::exists(read_only));
  // Writable again, it goes.
  fs::permissions(read_only, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(delete_file({read_only.c_str(), name_origin::bytes}),
            delete_result::deleted);
  EXPECT_FALSE(fs::exists(read_only));

  fs::remove_all(directory);
}

}  // namespace
