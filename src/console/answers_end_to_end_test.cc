// End-to-end tests of answer files: their encodings (code page 437, UTF-8,
// UTF-16LE) as a pipe delivers them, read by read, what goes wrong in them
// told on standard error and --strict stopping there, and a piped run
// watched on a terminal.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/end_to_end.h"
#include "testing/expect_bytes.h"
#include "testing/sessions.h"
#include "testing/utf16.h"

namespace end_to_end {
namespace {

TEST_F(ZephTest, APipedAnswerIsTakenByteForByte) {
  // An answer file is code page 437 text already: nothing is decoded, and
  // no byte but a control byte is refused.
  const std::string bytes = "Z\x81rich \xc3\xbc \xae\xaf \xfe\xff";
  create_session session;
  session.local = bytes + "\n";
  child_result result = run(session.typed());
  EXPECT_EQ(result.status, 0);
  std::string expected = example_file;
  expected.replace(expected.find("Local Operator"), 14, bytes);
  EXPECT_BYTES_EQ(read_file("EXAMPLE.CFG"), expected);
}

TEST_F(ZephTest, AnAnswerFileInUnicodeMakesTheFileTypingMakes) {
  // Answers beyond ASCII, the file's name among them, with Windows' line
  // ends, as Notepad and PowerShell write them.
  create_session session;
  session.name = "Gr\u00fc\u00dfe.CFG\r\n";
  session.local = "Z\u00fcrich S\u00fcd\r\n";
  const std::string answers = session.typed();
  std::string expected = example_file;
  expected.replace(expected.find("Local Operator"), 14,
                   "Z\x81rich S\x81"
                   "d");
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> options;
  } cases[] = {
      {"UTF-8 with a mark", "\xef\xbb\xbf" + answers, {}},
      {"UTF-8 with --utf-8", answers, {"--utf-8"}},
      {"UTF-16LE with a mark", "\xff\xfe" + utf16_of(answers, true), {}},
  };
  std::string typed_file = expected;
  if (!as_windows_program()) {
    // The same answers typed at a terminal, for the file they make there.
    create_session typing = session;
    typing.name = "Gr\u00fc\u00dfe.CFG\n";
    typing.local = "Z\u00fcrich S\u00fcd\n";
    child_process child = start(on_terminal());
    type_at_terminal(child, typing.typed());
    EXPECT_EQ(finish_child(child, 10).status, 0);
    typed_file = read_file("Gr\u00fc\u00dfe.CFG");
    EXPECT_BYTES_EQ(typed_file, expected);
    fs::remove(path("Gr\u00fc\u00dfe.CFG"));
  }
  for (const auto& c : cases) {
    std::vector<std::string> command = zeph_nopause();
    command.insert(command.end(), c.options.begin(), c.options.end());
    child_result result = run_child(command, c.bytes, directory_);
    EXPECT_EQ(result.status, 0) << c.name;
    EXPECT_EQ(result.error, "") << c.name;
    // The name as the operator saw it, not its code page 437.
    EXPECT_BYTES_EQ(read_file("Gr\u00fc\u00dfe.CFG"), typed_file) << c.name;
    fs::remove(path("Gr\u00fc\u00dfe.CFG"));
  }
}

TEST_F(ZephTest, ACodePage437AnswerFileStillGoesInByteForByte) {
  // The same answers in code page 437, as DOS editors and iconv write them:
  // no mark, no option.
  create_session session;
  session.name = "B\x81RO.CFG\n";
  session.local =
      "Z\x81rich S\x81"
      "d \xae\xaf \xe1\n";
  child_result result = run(session.typed());
  EXPECT_EQ(result.status, 0);
  std::string expected = example_file;
  expected.replace(expected.find("Local Operator"), 14,
                   "Z\x81rich S\x81"
                   "d \xae\xaf \xe1");
  // The name byte for byte on POSIX; on Windows its code page 437 read as
  // Windows names files, which Wine writes as UTF-8.
  EXPECT_BYTES_EQ(
      read_file(as_windows_program() ? "B\u00fcRO.CFG" : "B\x81RO.CFG"),
      expected);
}

TEST_F(ZephTest, ACharacterCutBetweenTwoReadsOfAPipeIsTakenWhole) {
  if (as_windows_program())
    GTEST_SKIP() << "needs /proc to see the program wait";
  std::vector<std::string> command = zeph_nopause();
  command.push_back("--utf-8");
  child_process child = start_child(command, directory_);
  send_input(child, "1\nCUT.CFG\n3\n");
  ASSERT_TRUE(wait_for_output(child, "Work Directory: ", 10));
  // The first of the two bytes of \u00fc, read before the second comes.
  send_input(child, "W\xc3");
  ASSERT_TRUE(wait_until_sleeping(child, 10));
  send_input(child, "\xbc\n");
  ASSERT_TRUE(wait_for_output(child, "QWK Directory: ", 10));
  close_input(child);
  EXPECT_EQ(finish_child(child, 10).status, 1);
  EXPECT_BYTES_EQ(read_file("CUT.CFG"),
                  "SYSTEM      = WILDCAT3\r\n"
                  "WORK        = W\x81\r\n");
}

TEST_F(ZephTest, AnAnswerFileThatGoesWrongSaysSoAndStrictStopsIt) {
  // Tried as a Windows operator would: the Create's folder is missing, and
  // every later answer drifts onto the next question. The menu takes the
  // version's 3 as Delete, whose name question takes the work directory's
  // answer and whose confirmation takes the append answer.
  const std::string drifting =
      "1\nmissing/VOXA.CFG\n3\nvictim\ny\nN\nY\n\n\n\n5\n";
  write_file("victim", "keep");
  child_result lax = run(drifting);
  EXPECT_EQ(lax.status, 1);
  const std::string cannot_open_missing =
      "zeph: line 2: Error: Can't open file for writing! missing/VOXA.CFG: a "
      "folder of the name does not exist\n";
  EXPECT_BYTES_CONTAIN(lax.error, cannot_open_missing);
  EXPECT_FALSE(exists("victim")) << "without --strict, the drift reaches it";

  write_file("victim", "keep");
  std::vector<std::string> command = zeph_nopause();
  command.push_back("--strict");
  child_result strict = run_child(command, drifting, directory_);
  EXPECT_EQ(strict.status, 1);
  EXPECT_BYTES_EQ(strict.error, cannot_open_missing);
  EXPECT_BYTES_EQ(read_file("victim"), "keep");
  // It stopped there: no pause, no menu, no question after.
  EXPECT_BYTES_EQ(strict.output,
                  banner + menu + "\nName of Configuration File: " +
                      "\n\t\aError: Can't open file for writing!\n");
}

TEST_F(ZephTest, StrictLeavesNoFileOfACreateThatStopped) {
  std::vector<std::string> command = zeph_nopause();
  command.push_back("--strict");
  child_result result =
      run_child(command, "1\nS.CFG\n3\nW\nQ\nR\n9\n3\ny\n", directory_);
  EXPECT_EQ(result.status, 1);
  EXPECT_BYTES_EQ(result.error,
                  "zeph: line 7: Invalid Choice!\n"
                  "zeph: S.CFG was not made (the replay stopped at line 7)\n");
  EXPECT_FALSE(exists("S.CFG"));
  EXPECT_FALSE(exists("S.CFG.new.tmp"));
}

TEST_F(ZephTest, APipedRunWatchedOnATerminalShowsItsAnswers) {
  if (as_windows_program()) GTEST_SKIP() << "needs a POSIX terminal";
  const std::string answers = "2\nW.CFG\ny\n1\n12\nx\nn\n\n\n\n";
  const std::string yes_no = "\nAllow private messages? {Y/N}: ";
  // Each answer after its prompt, as if typed, the refused one too, with the
  // standard error's line after its refusal; in UTF-8, the terminal's.
  const std::string shown =
      "\nEnter Choice: 2\n"
      "\nName of Configuration File: W.CFG\n"
      "Are you sure you want to add to this file? {Y/N} y\n"
      "\nLocal Conference Number (Enter exits): 1\n"
      "\nHub Conference Number: 12\n" +
      yes_no + "x\n\a\tInvalid Response! Press Y or N.\n" +
      "zeph: line 6: Invalid Response! Press Y or N.\n" + yes_no + "n\n" +
      "\nConference TAG Letter: \n"
      "\nNextMsg Number (Default 1): \n"
      "\nLocal Conference Number (Enter exits): \n";
  const std::string menu_without_prompt =
      menu.substr(0, menu.size() - std::string("\nEnter Choice: ").size());
  const struct {
    const char* name;
    std::string tail;    // after the answers above
    std::string screen;  // after what they show
    int status;
  } cases[] = {
      {"ended by Exit", "5\n", menu + "5\n", 1},
      // The end of the input leaves the cursor on a line of its own.
      {"ended by the end of the input", "", menu + "\n", 1},
      {"a name in code page 437", "3\nB\x81RO\nn\n5\n",
       menu +
           "3\n\nName of Configuration file to DELETE: B\u00fcRO\n"
           "\nAre you sure you want to DELETE this file? n\n" +
           menu + "5\n",
       1},
  };
  for (const auto& c : cases) {
    write_file("answers", answers + c.tail);
    child_options options = on_terminal();
    options.input_file = path("answers");
    child_process child = start(options);
    child_result result = finish_child(child, 10);
    EXPECT_EQ(result.status, c.status) << c.name;
    EXPECT_BYTES_EQ(result.output,
                    terminal_banner + menu_without_prompt + shown + c.screen)
        << c.name;
    fs::remove(path("W.CFG"));
  }
}

// Returns answers without a byte-order mark, carriage returns and the
// spaces that end a line, as an editor may trim them.
std::string trimmed_answers(std::string answers) {
  if (answers.rfind("\xef\xbb\xbf", 0) == 0) answers.erase(0, 3);
  std::string result;
  for (char c : answers) {
    if (c == '\r') continue;
    if (c == '\n') {
      while (!result.empty() && result.back() == ' ') result.pop_back();
    }
    result += c;
  }
  return result;
}

TEST_F(ZephTest, TheAnswerExampleIsWhatAnswersWritesOfItsFile) {
  std::ifstream stream(ZEPH_ANSWERS_EXAMPLE, std::ios::binary);
  const std::string example(std::istreambuf_iterator<char>(stream), {});
  ASSERT_FALSE(example.empty()) << ZEPH_ANSWERS_EXAMPLE;
  std::vector<std::string> replay = zeph_nopause();
  replay.push_back("--strict");
  child_result made = run_child(replay, example, directory_);
  EXPECT_EQ(made.status, 0) << made.error;
  EXPECT_BYTES_EQ(read_file("EXAMPLE.CFG"), example_file);
  std::vector<std::string> answers = zeph_nopause();
  answers.insert(answers.end(), {"--answers", "EXAMPLE.CFG"});
  child_result answered = run_child(answers, "", directory_);
  EXPECT_EQ(answered.status, 0) << answered.error;
  EXPECT_BYTES_EQ(trimmed_answers(answered.output), example);
}

TEST_F(ZephTest, UnderWineAnswersNotepadAndPowerShellSaveBackWriteTheFile) {
  if (!as_windows_program()) GTEST_SKIP() << "Windows' editors";
  write_file("VOXA.CFG", example_file);
  std::vector<std::string> answers_command = zeph_nopause();
  answers_command.insert(answers_command.end(), {"--answers", "VOXA.CFG"});
  child_result answered = run_child(answers_command, "", directory_);
  ASSERT_EQ(answered.status, 0) << answered.error;
  // UTF-8 after a mark, each answer behind its question, CR LF: what every
  // Notepad opens as UTF-8 and saves back so.
  const std::string& answers = answered.output;
  EXPECT_EQ(answers.rfind("\xef\xbb\xbf"
                          "Enter Choice: 1\r\n"
                          "Name of Configuration File: VOXA.CFG\r\n",
                          0),
            0u)
      << answers;
  const std::string local = "Local SysOp: Local Operator\r\n";
  std::string::size_type at = answers.find(local);
  ASSERT_NE(at, std::string::npos) << answers;
  // The operator retypes one answer there, with letters beyond ASCII.
  std::string edited = answers;
  edited.replace(at, local.size(),
                 "Local SysOp: J\u00fcrgen Wei\u00dfmann\r\n");
  std::string expected = example_file;
  expected.replace(expected.find("Local Operator"), 14,
                   "J\x81rgen Wei\xe1mann");
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"as Notepad saves it", edited},
      // Get-Content and Set-Content -Encoding Unicode: UTF-16LE after a
      // mark, CR LF.
      {"as PowerShell saves it", "\xff\xfe" + utf16_of(edited.substr(3), true)},
  };
  std::vector<std::string> replay = zeph_nopause();
  replay.push_back("--strict");
  for (const auto& c : cases) {
    write_file("VOXA.CFG", example_file);
    child_result result = run_child(replay, c.bytes, directory_);
    EXPECT_EQ(result.status, 0) << c.name << ": " << result.error;
    EXPECT_BYTES_EQ(read_file("VOXA.CFG"), expected) << c.name;
    EXPECT_BYTES_EQ(read_file("VOXA.CFG.bak"), example_file) << c.name;
  }
}

TEST_F(ZephTest, AnAnswerWithANulByteIsRefusedWhole) {
  const std::string refused = "\a\tAnswer has a NUL byte!\n";
  const std::string question = "\nName of Configuration file to DELETE: ";
  create_session session;
  session.local = "Local\0 Operator\nLocal Operator\n"s;
  const struct {
    const char* name;
    std::string typed;
    const char* file;
    std::string content;
    std::string shown;
  } cases[] = {
      // Taken up to its NUL, the name would be that of another file.
      {"a file name to delete", "3\nvictim\0.bak\nNONE\ny\n5\n"s, "victim",
       "keep",
       question + refused + question +
           "\nAre you sure you want to DELETE this file? "
           "\a\n\tError: No such file or directory!\n"},
      {"a name at Local SysOp", session.typed(), "EXAMPLE.CFG", example_file,
       "\nLocal SysOp: " + refused + "\nLocal SysOp: \nHub SysOp: "},
  };
  write_file("victim", "keep");
  for (const auto& c : cases) {
    child_result result = run(c.typed);
    EXPECT_EQ(result.status, 1) << c.name;
    EXPECT_BYTES_EQ(read_file(c.file), c.content) << c.name;
    EXPECT_BYTES_CONTAIN(result.output, c.shown) << c.name;
  }
}

}  // namespace
}  // namespace end_to_end
