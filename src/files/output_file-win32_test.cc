#include <gtest/gtest.h>

#include <string>

#include "files/delete_file.h"
#include "files/output_file.h"
#include "testing/temp_folder.h"

namespace {

using OutputFileWin32Test = TempFolderTest;

TEST_F(OutputFileWin32Test, ANameOpensExactlyThatFileOrNothing) {
  os_file file = 0;
  output_file_facts facts{};
  ASSERT_EQ(open_output_file({path("HUB.CFG").c_str(), name_origin::bytes},
                             open_mode::write, &file, &facts),
            file_status::done);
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

}  // namespace
