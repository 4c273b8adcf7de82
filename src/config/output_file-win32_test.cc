/*
 * Runs the output-file calls against real Windows files in a folder under the temporary path. The
 * tests check that a name Windows would alter or take for a device is refused, that a file already
 * open cannot be opened again until its handle is closed, and that an open in write mode reports
 * the old size and keeps the bytes. Each test closes its handles before the teardown, which
 * deletes the files by name and then the folder.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "config/output_file.h"
#include "files/delete_file.h"

namespace {

// A folder of its own under the system's temporary one, as code page 437
// text (its name is ASCII).
class OutputFileWin32Test : public testing::Test {
 protected:
  void SetUp() override {
    char base[MAX_PATH];
    ASSERT_NE(GetTempPathA(MAX_PATH, base), 0u);
    // GetTempPathA ends its path with a backslash, so none is added. The process id keeps test
    // programs that run at the same time in separate folders.
    directory_ = std::string(base) + "zeph_output_" +
                 std::to_string(GetCurrentProcessId());
    CreateDirectoryA(directory_.c_str(), nullptr);
  }
  void TearDown() override {
    // RemoveDirectoryA removes only an empty folder, so a file that a new test creates has to be
    // added to this list. Names the current test did not use just fail to delete.
    for (const char* name : {"HUB.CFG", "L.CFG", "F.CFG"}) {
      DeleteFileA(path(name).c_str());
    }
    RemoveDirectoryA(directory_.c_str());
  }
  std::string path(const char* name) const { return directory_ + "\\" + name; }
  std::string directory_;
};

TEST_F(OutputFileWin32Test, ANameOpensExactlyThatFileOrNothing) {
  os_file file = 0;
  output_file_facts facts{};
  ASSERT_EQ(open_output_file(path("HUB.CFG").c_str(), open_mode::write, &file,
                             &facts),
            file_status::done);
  EXPECT_TRUE(close_output_file(file));
  // Windows normally drops dots and spaces that end a name, so "HUB.CFG." would reach HUB.CFG, and
  // it can take names such as NUL or COM1 for devices even inside a folder.
  const struct {
    const char* name;
  } cases[] = {{"HUB.CFG."}, {"HUB.CFG "}, {"HUB.CFG...  "}, {"NUL"},
               {"AUX"},      {"COM1"},     {"AUX.CFG"},      {"nul"}};
  for (const auto& c : cases) {
    std::string name = path(c.name);
    // Both modes are tried, since either could otherwise reach HUB.CFG or a device.
    for (open_mode mode : {open_mode::write, open_mode::append}) {
      EXPECT_EQ(open_output_file(name.c_str(), mode, &file, &facts),
                file_status::failed)
          << c.name;
    }
    // Deleting has to agree with opening: if the dot were dropped here, HUB.CFG would be gone
    // before the last check.
    EXPECT_EQ(delete_file(name.c_str()), delete_result::not_found) << c.name;
  }
  // HUB.CFG itself is still there, untouched by the names above.
  EXPECT_EQ(delete_file(path("HUB.CFG").c_str()), delete_result::deleted);
}

TEST_F(OutputFileWin32Test, ASecondOpenOfAnOpenFileIsRefused) {
  const std::string name = path("L.CFG");
  os_file first = 0;
  os_file second = 0;
  output_file_facts facts{};
  ASSERT_EQ(open_output_file(name.c_str(), open_mode::append, &first, &facts),
            file_status::done);
  EXPECT_EQ(open_output_file(name.c_str(), open_mode::write, &second, &facts),
            file_status::failed);
  EXPECT_TRUE(close_output_file(first));
  // The same call that was just refused now succeeds, so the refusal came from the open handle and
  // not from the name or mode.
  ASSERT_EQ(open_output_file(name.c_str(), open_mode::write, &second, &facts),
            file_status::done);
  EXPECT_TRUE(close_output_file(second));
}

TEST_F(OutputFileWin32Test, TheOpenTellsWhatItFoundAndEmptiesNothing) {
  const std::string name = path("F.CFG");
  os_file file = 0;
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
  // The four bytes are A, B, CR and LF, still there although the file was opened in write mode.
  EXPECT_EQ(facts.size, 4u);
  char bytes[8] = {};
  std::size_t got = 0;
  EXPECT_TRUE(read_output_file(file, 1, bytes, sizeof bytes, &got));
  EXPECT_EQ(std::string(bytes, got), "B\r\n");
  // Cuts the file to "A"; the next write has to land at offset 1, whatever position the read left.
  EXPECT_TRUE(resize_output_file(file, 1));
  EXPECT_EQ(write_output_file(file, "Z", 1, &written), file_status::done);
  EXPECT_TRUE(close_output_file(file));
  WIN32_FILE_ATTRIBUTE_DATA data{};
  ASSERT_TRUE(GetFileAttributesExA(name.c_str(), GetFileExInfoStandard, &data));
  // The low half of the size is enough for a two-byte file, "AZ".
  EXPECT_EQ(data.nFileSizeLow, 2u);
}

}  // namespace
