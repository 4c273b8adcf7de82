// End-to-end tests of a file's name on disk: a name whose bytes came as
// Unicode names one file in every call that takes it, the backup and its
// temporary file, the sync of its folder, the removal of a file that Add
// made and was told no to, and the delete; not the code page 437 bytes that the
// program holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/end_to_end.h"
#include "testing/expect_bytes.h"
#include "testing/sessions.h"

namespace end_to_end {
namespace {

// A name beyond ASCII, in UTF-8 as typed; the program holds it in code page
// 437, whose bytes would name another file.
const std::string unicode_name = "Gr\u00fc\u00dfe.CFG";
const std::string unicode_folder = "M\u00fcnchen";

TEST_F(ZephTest, ANameInUnicodeNamesOneFileInEveryCallThatTakesIt) {
  const std::string old = "SYSTEM      = WILDCAT2\r\n";
  create_session create;
  create.name = unicode_name + "\n";
  create_session in_folder;
  in_folder.name = unicode_folder + "/" + unicode_name + "\n";
  const struct {
    const char* name;
    // Files that hold old, or folders: those without a dot.
    std::vector<std::string> before;
    std::string answers;
    std::vector<std::string> after;  // the files in the folder afterwards
  } cases[] = {
      {"Create over a file keeps its backup",
       {unicode_name},
       create.typed(),
       {unicode_name, unicode_name + ".bak"}},
      {"Create over a temporary file that a killed session left",
       {unicode_name, unicode_name + ".bak.tmp"},
       create.typed(),
       {unicode_name, unicode_name + ".bak"}},
      {"a no to Add removes the file it made",
       {},
       "2\n" + unicode_name + "\nn\n5\n",
       {}},
      {"Create of a file in a folder of such a name syncs the folder",
       {unicode_folder},
       in_folder.typed(),
       {unicode_folder, unicode_folder + "/" + unicode_name}},
      {"Create over a file there syncs the folder for the backup",
       {unicode_folder, unicode_folder + "/" + unicode_name},
       in_folder.typed(),
       {unicode_folder, unicode_folder + "/" + unicode_name,
        unicode_folder + "/" + unicode_name + ".bak"}},
      {"Delete removes it",
       {unicode_name},
       "3\n" + unicode_name + "\ny\n5\n",
       {}},
  };
  for (const auto& c : cases) {
    for (const auto& name : c.before) {
      if (name.find('.') == std::string::npos) {
        fs::create_directory(path(name));
      } else {
        write_file(name, old);
      }
    }
    std::vector<std::string> command = zeph_nopause();
    command.push_back("--utf-8");
    child_result result = run_child(command, c.answers, directory_);
    EXPECT_EQ(result.status, 0) << c.name;
    EXPECT_EQ(result.error, "") << c.name;
    std::vector<std::string> after;
    std::transform(fs::recursive_directory_iterator(directory_),
                   fs::recursive_directory_iterator(),
                   std::back_inserter(after),
                   [this](const fs::directory_entry& entry) {
                     return fs::relative(entry.path(), directory_).string();
                   });
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, c.after) << c.name;
    const std::string backup = c.after.empty() ? "" : c.after.back();
    if (backup.size() > 4 &&
        backup.compare(backup.size() - 4, 4, ".bak") == 0) {
      EXPECT_BYTES_EQ(read_file(backup), old) << c.name;
    }
    for (const auto& name : after) fs::remove_all(path(name));
  }
}

}  // namespace
}  // namespace end_to_end
