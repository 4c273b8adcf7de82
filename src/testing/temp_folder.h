// A fixture for the tests of the platform files: a fresh folder of the
// test's own under the system's temporary one, removed with all it holds
// when the test ends. Its names are code page 437 text as the platform seam
// takes them, so they are kept ASCII.
#ifndef ZEPH_TESTING_TEMP_FOLDER_H_
#define ZEPH_TESTING_TEMP_FOLDER_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

class TempFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    // A name another test, or another run at the same time, may hold is
    // tried again under another.
    std::random_device random;
    for (int tries = 0; tries < 8 && folder_.empty(); ++tries) {
      std::filesystem::path candidate =
          std::filesystem::temp_directory_path() /
          ("zeph_test_" + std::to_string(random()));
      std::error_code error;
      if (std::filesystem::create_directory(candidate, error)) {
        folder_ = candidate.string();
      }
    }
    ASSERT_FALSE(folder_.empty()) << "no folder could be made";
  }

  void TearDown() override {
    if (folder_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // Returns the name of the file called name in the test's folder.
  std::string path(const char* name) const {
    return (std::filesystem::path(folder_) / name).string();
  }

 private:
  // The test's folder; empty until SetUp made it.
  std::string folder_;
};

#endif  // ZEPH_TESTING_TEMP_FOLDER_H_
