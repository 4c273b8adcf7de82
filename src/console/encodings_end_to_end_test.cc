// End-to-end tests of the encodings that answer files come in: the built
// program given the same answers as Windows' editors and shells save them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/end_to_end.h"
#include "testing/expect_bytes.h"
#include "testing/sessions.h"
#include "testing/utf16.h"

namespace end_to_end {
namespace {

// The answers of a create session with a name and an operator beyond ASCII,
// with Windows' line ends, the name's ü and ß and the operator's é and ½
// spelled by spell.
std::string answers_with(const std::string& u_umlaut,
                         const std::string& sharp_s, const std::string& e_acute,
                         const std::string& one_half) {
  create_session session;
  session.name = "Gr" + u_umlaut + sharp_s + "e.CFG\r\n";
  session.local = "Caf" + e_acute + " " + one_half + "\r\n";
  return session.typed();
}

TEST_F(ZephTest, AnswerFilesAsWindowsSavesThemWriteOneFile) {
  const std::string utf8 = answers_with("\u00fc", "\u00df", "\u00e9", "\u00bd");
  const std::string cp437 = answers_with("\x81", "\xe1", "\x82", "\xab");
  const std::string cp1252 = answers_with("\xfc", "\xdf", "\xe9", "\xbd");
  std::string expected = example_file;
  expected.replace(expected.find("Local Operator"), 14, "Caf\x82 \xab");
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> options;
  } cases[] = {
      // Notepad since 2019 and PowerShell 7.
      {"UTF-8 without a mark", utf8, {}},
      {"UTF-8 without a mark, named", utf8, {"--encoding=UTF-8"}},
      // Windows PowerShell 5.1's Set-Content.
      {"code page 1252", cp1252, {"--encoding=cp1252"}},
      {"code page 1252, by iconv's other name",
       cp1252,
       {"--encoding=Windows-1252"}},
      // cmd's echo on a Western European console; these four characters
      // are those of code page 437.
      {"code page 850", cp437, {"--encoding=cp850"}},
      // The same on a console whose code page is 858, which has the euro.
      {"code page 858", cp437, {"--encoding", "IBM858"}},
      // Windows PowerShell 5.1's Out-File and >.
      {"UTF-16LE with a mark", "\xff\xfe" + utf16_of(utf8, true), {}},
      {"UTF-16LE without a mark",
       utf16_of(utf8, true),
       {"--encoding=utf-16le"}},
      {"a mark over --encoding", "\xef\xbb\xbf" + utf8, {"--encoding=cp437"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> command = zeph_nopause();
    command.insert(command.end(), c.options.begin(), c.options.end());
    child_result result = run_child(command, c.bytes, directory_);
    EXPECT_EQ(result.status, 0) << c.name;
    EXPECT_EQ(result.error, "") << c.name;
    // The name as the operator saw it.
    EXPECT_BYTES_EQ(read_file("Gr\u00fc\u00dfe.CFG"), expected) << c.name;
    fs::remove(path("Gr\u00fc\u00dfe.CFG"));
  }
  // Code page 437 is found as such, and its bytes are those of the file.
  child_result result = run(cp437);
  EXPECT_EQ(result.status, 0);
  EXPECT_BYTES_EQ(read_file(as_windows_program() ? "Gr\u00fc\u00dfe.CFG"
                                                 : "Gr\x81\xe1"
                                                   "e.CFG"),
                  expected);
}

TEST_F(ZephTest, AnAnswerNotInTheFilesEncodingIsRefusedOnStandardError) {
  // Found to be UTF-8 by its first line beyond ASCII, the file has a later
  // line in code page 437.
  create_session session;
  session.work = "C:\\M\u00dcLL\n";
  session.local = "Z\x81rich\nZ\u00fcrich\n";
  std::vector<std::string> command = zeph_nopause();
  command.push_back("--strict");
  child_result result = run_child(command, session.typed(), directory_);
  EXPECT_EQ(result.status, 1);
  // The screen keeps the refusal's words; a script is told the cause.
  EXPECT_BYTES_CONTAIN(result.output,
                       "\nLocal SysOp: \a\tAnswer has a character that code "
                       "page 437 lacks!\n");
  EXPECT_BYTES_EQ(result.error,
                  "zeph: line 14: the line is not valid UTF-8, the encoding "
                  "that the file's first character beyond ASCII chose\n"
                  "zeph: EXAMPLE.CFG was not made (the replay stopped at line "
                  "14)\n");
}

TEST_F(ZephTest, AnEncodingNotOfferedIsAUsageError) {
  std::vector<std::string> command = zeph_nopause();
  command.push_back("--encoding=latin1");
  child_result result = run_child(command, "5\n", directory_);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.output, "");
  EXPECT_BYTES_EQ(result.error,
                  "zeph: unknown encoding 'latin1': cp437, utf-8, utf-16le, "
                  "utf-16be, cp850, cp858 or cp1252\n"
                  "Try 'zeph --help' for more information.\n");
}

}  // namespace
}  // namespace end_to_end
