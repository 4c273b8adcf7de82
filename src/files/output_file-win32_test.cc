/*
 * Checks on a real Windows folder how names and system errors turn into open_failure values. Two
 * tests go through open_output_file, where a name's own fault is found before the system is asked
 * and other refusals come from CreateFileW. The last skips the open and hands classify_open_error
 * chosen codes, with files laid out beforehand because some answers depend on what is at the path.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "files/delete_file.h"
#include "files/output_file.h"
#include "testing/temp_folder.h"

namespace {

using OutputFileWin32Test = TempFolderTest;

// HUB.CFG exists before the loop, so a name that Windows shortens or reads as one of its streams
// would reach a real file if it were let through.
TEST_F(OutputFileWin32Test, ANameOpensExactlyThatFileOrNothing) {
  os_file file = 0;
  output_file_facts facts{};
  ASSERT_EQ(open_output_file({path("HUB.CFG").c_str(), name_origin::bytes},
                             open_mode::write, &file, &facts),
            file_status::done);
  // Closed before the loop: the open shares for reading only, so a handle still held would make a
  // second open of HUB.CFG fail too, and hide a name that got past the check.
  EXPECT_TRUE(close_output_file(file));
  const struct {
    const char* name;
  } cases[] = {
      {"HUB.CFG."},  {"HUB.CFG "},       {"HUB.CFG...  "},   {"NUL"},
      {"AUX"},       {"COM1"},           {"AUX.CFG"},        {"nul"},
      {"NUL:"},      {"COM5:"},          {"AUX:"},           {"NUL:.txt"},
      {"HUB.CFG:x"}, {"HUB.CFG::$DATA"}, {"HUB.CFG:x:$DATA"}};
  for (const auto& c : cases) {
    std::string name = path(c.name);
    for (open_mode mode : {open_mode::write, open_mode::append}) {
      EXPECT_EQ(open_output_file({name.c_str(), name_origin::bytes}, mode,
                                 &file, &facts),
                file_status::failed)
          << c.name;
    }
    EXPECT_EQ(delete_file({name.c_str(), name_origin::bytes}),
              delete_result::not_found)
        << c.name;
  }
  // HUB.CFG itself is still there, untouched by the names above.
  EXPECT_EQ(delete_file({path("HUB.CFG").c_str(), name_origin::bytes}),
            delete_result::deleted);
}

// The device, stream and dropped_ending rows are settled by the name alone. Those with ?, * or <
// pass that check, and get invalid_name from the error of CreateFileW.
TEST_F(OutputFileWin32Test, AFailedOpenSaysWhyInWindowsTerms) {
  // An ordinary writable file here, so only the colon in RO.CFG:x can be the reason for the
  // refusal.
  std::ofstream(path("RO.CFG")) << "x";
  const struct {
    std::string name;
    open_failure failure;
  } cases[] = {
      {path("NUL:"), open_failure::device},
      {path("COM5:"), open_failure::device},
      {path("sub\\aux.cfg"), open_failure::device},
      {path("RO.CFG:x"), open_failure::stream},
      {path("HUB.CFG."), open_failure::dropped_ending},
      {path("HUB.CFG "), open_failure::dropped_ending},
      {path("a?b.CFG"), open_failure::invalid_name},
      {path("a*b.CFG"), open_failure::invalid_name},
      {path("a<b.CFG"), open_failure::invalid_name},
  };
  for (const auto& c : cases) {
    os_file file = 0;
    output_file_facts facts{};
    EXPECT_EQ(open_output_file({c.name.c_str(), name_origin::bytes},
                               open_mode::append, &file, &facts),
              file_status::failed)
        << c.name;
    EXPECT_EQ(facts.failure, c.failure) << c.name;
  }
}

TEST_F(OutputFileWin32Test, AnOpensErrorIsSortedIntoItsCause) {
  // The read-only attribute, which an open as administrator still meets.
  const std::string read_only = path("RO.CFG");
  const std::string writable = path("RW.CFG");
  std::ofstream(read_only) << "x";
  std::ofstream(writable) << "x";
  std::filesystem::permissions(read_only, std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  // Must exist: without attributes to read, ERROR_ACCESS_DENIED would come out as access_denied,
  // not folder.
  std::filesystem::create_directory(path("dir"));
  const struct {
    std::string name;
    unsigned long error;
    open_failure failure;
  } cases[] = {
      {"", ERROR_FILE_NOT_FOUND, open_failure::no_name},
      {path("X.CFG"), ERROR_FILE_NOT_FOUND, open_failure::missing_folder},
      {path("none\\X.CFG"), ERROR_PATH_NOT_FOUND, open_failure::missing_folder},
      {"\\\\none\\share\\X.CFG", ERROR_BAD_NETPATH,
       open_failure::missing_folder},
      {read_only, ERROR_ACCESS_DENIED, open_failure::read_only},
      {path("dir"), ERROR_ACCESS_DENIED, open_failure::folder},
      {writable, ERROR_ACCESS_DENIED, open_failure::access_denied},
      {path("NEW.CFG"), ERROR_ACCESS_DENIED, open_failure::access_denied},
      {writable, ERROR_SHARING_VIOLATION, open_failure::in_use},
      {writable, ERROR_LOCK_VIOLATION, open_failure::in_use},
      {path("a?b"), ERROR_INVALID_NAME, open_failure::invalid_name},
      {path("long"), ERROR_FILENAME_EXCED_RANGE, open_failure::too_long},
      {writable, ERROR_WRITE_PROTECT, open_failure::read_only_disk},
      {path("NEW.CFG"), ERROR_DISK_FULL, open_failure::disk_full},
      {writable, ERROR_GEN_FAILURE, open_failure::other},
  };
  for (const auto& c : cases) {
    system_name buffer;
    const wchar_t* wide =
        system_file_name({c.name.c_str(), name_origin::bytes}, buffer);
    // Stops before a null path reaches classify_open_error, which reads path[0] for
    // ERROR_FILE_NOT_FOUND.
    ASSERT_NE(wide, nullptr) << c.name;
    EXPECT_EQ(classify_open_error(wide, c.error), c.failure)
        << c.name << " " << c.error;
  }
  // Windows does not delete a file while its read-only attribute is set, so the write right is
  // given back once the rows are done.
  std::filesystem::permissions(read_only, std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
}

}  // namespace
