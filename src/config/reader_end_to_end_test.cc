// The built program reading configuration files back: --check and
// --answers, their output, their diagnostics and their statuses.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "testing/end_to_end.h"
#include "testing/injected_faults.h"
#include "testing/sessions.h"

namespace end_to_end {
namespace {

// Runs the program with arguments, typed piped in.
child_result run_with(const std::string& directory,
                      const std::vector<std::string>& arguments,
                      const std::string& typed = "") {
  std::vector<std::string> command = zeph();
  command.insert(command.end(), arguments.begin(), arguments.end());
  return run_child(command, typed, directory);
}

TEST_F(ZephTest, CheckIsSilentForASoundFileAndTellsEachProblemOfTheOthers) {
  write_file("GOOD.CFG", example_file);
  write_file("BAD.CFG", "SYSTEM      = WILDCAT3\nAPPEND      = yes\r\n");
  child_result good = run_with(directory_, {"--check", "GOOD.CFG"});
  EXPECT_EQ(good.status, 0);
  EXPECT_EQ(good.output, "");
  EXPECT_EQ(good.error, "");

  child_result all =
      run_with(directory_, {"--check", "BAD.CFG", "MISSING.CFG", "GOOD.CFG"});
  EXPECT_EQ(all.status, 1);
  EXPECT_EQ(all.output, "");
  EXPECT_EQ(all.error.rfind(
                "BAD.CFG:1: error: the line ends with LF alone, not CR LF "
                "(told once a file): convert the file with unix2dos, or in "
                "vim with :set ff=dos\n"
                "BAD.CFG:2: error: expected WORK after SYSTEM\n"
                "BAD.CFG:2: error: APPEND is Y or N, not 'yes'\n"
                "BAD.CFG:2: error: the file ends inside the system section; "
                "the first key missing is ATFILTER\n"
                "zeph: MISSING.CFG: ",
                0),
            0u)
      << all.error;

  // A file that cannot be read fails the call, whatever the others are.
  child_result missing =
      run_with(directory_, {"--check", "MISSING.CFG", "GOOD.CFG"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.error.rfind("zeph: MISSING.CFG: ", 0), 0u) << missing.error;

  write_file("BLOCKS.CFG", block_lines);
  child_result warned = run_with(directory_, {"--check", "BLOCKS.CFG"});
  EXPECT_EQ(warned.status, 0);
  EXPECT_EQ(warned.error,
            "BLOCKS.CFG:1: warning: conference blocks but no system section, "
            "as Add writes a file that was missing\n");

  child_result none = run_with(directory_, {"--check"});
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.error,
            "zeph: option '--check' requires a file\n"
            "Try 'zeph --help' for more information.\n");
}

TEST_F(ZephTest, CheckAndAnswersTakeTheirFilesWhereverTheyStand) {
  write_file("GOOD.CFG", example_file);
  write_file("-S.CFG", "SYSTEM      = WILDCAT9\r\n");
  child_result before = run_with(directory_, {"GOOD.CFG", "--check", "-S.CFG"});
  EXPECT_EQ(before.status, 2);
  EXPECT_EQ(before.error,
            "zeph: unrecognized option '-S.CFG'\n"
            "Try 'zeph --help' for more information.\n");
  child_result after =
      run_with(directory_, {"GOOD.CFG", "--check", "--", "-S.CFG"});
  EXPECT_EQ(after.status, 1);
  EXPECT_EQ(after.error.rfind("-S.CFG:1: error: ", 0), 0u) << after.error;
  child_result answered = run_with(directory_, {"GOOD.CFG", "--answers"});
  EXPECT_EQ(answered.status, 0) << answered.error;
  EXPECT_NE(answered.output.find("Name of Configuration File: GOOD.CFG" +
                                 answers_line_end()),
            std::string::npos)
      << answered.output;
}

TEST_F(ZephTest, CheckAndAnswersTellAFailedOpenInTheDialogsWords) {
  fs::create_directory(path("FOLDER"));
  write_file("FILE.CFG", example_file);
  const struct {
    const char* name;
    const char* cause;
  } cases[] = {
      {"FOLDER", "a folder, not a file"},
      {"MISSING.CFG", "the file does not exist"},
      {"NOFOLDER/X.CFG", "a folder of the name does not exist"},
      {"FILE.CFG/X.CFG", "a folder of the name does not exist"},
  };
  for (const auto& c : cases) {
    for (const char* option : {"--check", "--answers"}) {
      child_result result = run_with(directory_, {option, c.name});
      EXPECT_EQ(result.status, 1) << option << " " << c.name;
      EXPECT_EQ(result.output, "") << option << " " << c.name;
      EXPECT_EQ(result.error,
                std::string("zeph: ") + c.name + ": " + c.cause + "\n")
          << option << " " << c.name;
    }
  }
}

TEST_F(ZephTest, UnderWineCheckAndAnswersReadNoDeviceOrStream) {
  if (!as_windows_program()) GTEST_SKIP() << "Windows' names";
  // A device would be read as a file, and AUX or COM1 would wait on the
  // modem; a name that the dialogs refuse would make answers that fail.
  write_file("VOXA.CFG", example_file);
  const struct {
    const char* name;
    const char* cause;
  } cases[] = {
      {"NUL", "a device name, not a file"},
      {"nul:", "a device name, not a file"},
      {"NUL.CFG", "a device name, not a file"},
      {"VOXA.CFG:x",
       "a colon, which Windows takes for a stream of another file"},
      {"VOXA.CFG.", "Windows drops the dot or space that ends the name"},
  };
  for (const auto& c : cases) {
    for (const char* option : {"--check", "--answers"}) {
      child_result result = run_with(directory_, {option, c.name});
      EXPECT_EQ(result.status, 1) << option << " " << c.name;
      EXPECT_EQ(result.output, "") << option << " " << c.name;
      EXPECT_EQ(result.error,
                std::string("zeph: ") + c.name + ": " + c.cause + "\n")
          << option << " " << c.name;
    }
  }
}

TEST_F(ZephTest, CheckAndAnswersTakeANameBeyondTheAnsiCodePage) {
  // The dialogs make \u03a9.CFG from a UTF-8 answer; on Windows the ANSI
  // code page lacks \u03a9 and would give O.CFG, another file.
  write_file("\u03a9.CFG", example_file);
  write_file("O.CFG", "SYSTEM      = WILDCAT9\r\n");
  // Found on the command line wherever it stands.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--check", "\u03a9.CFG"},
        std::vector<std::string>{"\u03a9.CFG", "--check"}}) {
    child_result checked = run_with(directory_, arguments);
    EXPECT_EQ(checked.status, 0) << arguments[0] << ": " << checked.error;
    EXPECT_EQ(checked.error, "") << arguments[0];
  }
  child_result answered = run_with(directory_, {"--answers", "\u03a9.CFG"});
  EXPECT_EQ(answered.status, 0) << answered.error;
  EXPECT_NE(answered.output.find(".CFG" + answers_line_end() +
                                 "Wildcat! Version # {2 or 3}: 3"),
            std::string::npos)
      << answered.output;
  // And a name that code page 437 lacks is told, not taken for another.
  write_file("\u0141.CFG", example_file);
  write_file("L.CFG", example_file);
  child_result lacking = run_with(directory_, {"--check", "\u0141.CFG"});
  if (as_windows_program()) {
    EXPECT_EQ(lacking.status, 1);
    const std::string told =
        ": the name has a character that code page 437 lacks\n";
    EXPECT_EQ(lacking.error.rfind("zeph: ", 0), 0u) << lacking.error;
    EXPECT_NE(lacking.error.find(told), std::string::npos) << lacking.error;
  }
}

TEST_F(ZephTest, CheckTakesANameOver255CharactersAndTellsOneTooLongSo) {
  // Beyond 255 characters in folders that exist, the file is checked.
  std::string name;
  for (char folder : {'D', 'E', 'F'}) {
    name += std::string(100, folder);
    ASSERT_TRUE(fs::create_directory(path(name))) << name;
    name += '/';
  }
  name += "VOXA.CFG";
  write_file(name, example_file);
  child_result checked = run_with(directory_, {"--check", name});
  EXPECT_EQ(checked.status, 0) << checked.error;
  EXPECT_EQ(checked.error, "");

  // Longer than any system takes: told so, not as a character it lacks.
  const std::string too_long(900, 'A');
  child_result refused = run_with(directory_, {"--check", too_long});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.error, "zeph: " + too_long + ": the name is too long\n");
  child_result answered = run_with(directory_, {"--answers", too_long});
  EXPECT_EQ(answered.status, 1);
  EXPECT_EQ(answered.output, "");
  // POSIX tells first that no answer holds it, Windows that it is too long.
  EXPECT_EQ(answered.error.rfind("zeph: " + too_long + ": the name ", 0), 0u)
      << answered.error;
  EXPECT_EQ(answered.error.find("code page 437"), std::string::npos)
      << answered.error;
}

TEST_F(ZephTest, AnswersWriteTheFileAgainWithOneAnswerChanged) {
  write_file("VOXA.CFG", example_file);
  child_result answers = run_with(directory_, {"--answers", "VOXA.CFG"});
  ASSERT_EQ(answers.status, 0) << answers.error;
  EXPECT_EQ(answers.error, "");
  // The operator changes the work directory, and replays.
  std::string edited = answers.output;
  std::string::size_type at = edited.find("Work Directory: C:\\MAIL\\WORK");
  ASSERT_NE(at, std::string::npos);
  edited.replace(at + 16, 12, "D:\\WORK");
  child_result replayed = run_with(directory_, {"--strict"}, edited);
  EXPECT_EQ(replayed.status, 0) << replayed.error;
  std::string expected = example_file;
  expected.replace(expected.find("C:\\MAIL\\WORK"), 12, "D:\\WORK");
  EXPECT_EQ(read_file("VOXA.CFG"), expected);
  EXPECT_EQ(read_file("VOXA.CFG.bak"), example_file);
}

TEST_F(ZephTest, AnswersRedirectedIntoTheFileItselfAreRefused) {
  // The operator's slip for > voxa.txt. The shell's > has emptied the file
  // before the program starts: it is told, not answered as an empty file.
  // (cmd's redirection holds the file open to write, which Windows' open
  // then refuses; a POSIX shell's gives Wine no handle to ask.)
  if (as_windows_program()) GTEST_SKIP() << "a POSIX shell's redirection";
  const struct {
    const char* redirect;
    std::string left;
  } cases[] = {
      {">", ""},
      {">>", example_file},
  };
  for (const auto& c : cases) {
    write_file("VOXA.CFG", example_file);
    std::vector<std::string> command = {
        "/bin/sh", "-c", std::string("exec \"$@\" ") + c.redirect + " VOXA.CFG",
        "sh"};
    std::vector<std::string> program = zeph();
    command.insert(command.end(), program.begin(), program.end());
    command.push_back("--answers");
    command.push_back("VOXA.CFG");
    child_result answered = run_child(command, "", directory_);
    EXPECT_EQ(answered.status, 1) << c.redirect;
    EXPECT_EQ(answered.error,
              "zeph: VOXA.CFG: standard output is this file: write the "
              "answers to another, as in 'zeph --answers VOXA.CFG > "
              "voxa.txt'\n")
        << c.redirect;
    EXPECT_EQ(read_file("VOXA.CFG"), c.left) << c.redirect;
  }
}

TEST_F(ZephTest, AnswersOfAFileWithLfLineEndsWriteItAgainWithCrLf) {
  // As sed or vim with ff=unix leave it: every line end, or some of them.
  std::string lf_alone = example_file;
  for (std::size_t at = 0;
       (at = lf_alone.find("\r\n", at)) != std::string::npos; ++at) {
    lf_alone.erase(at, 1);
  }
  std::string mixed = example_file;
  mixed.erase(mixed.find("\r\nHUBNUM"), 1);
  mixed.erase(mixed.find("\r\nWORK"), 1);
  // Both tell it at line 1, whose line end the mix lost too.
  for (const auto& [what, content] :
       {std::pair{"LF alone", lf_alone}, std::pair{"a mix", mixed}}) {
    write_file("VOXA.CFG", content);
    child_result checked = run_with(directory_, {"--check", "VOXA.CFG"});
    EXPECT_EQ(checked.status, 1) << what;
    child_result answers = run_with(directory_, {"--answers", "VOXA.CFG"});
    ASSERT_EQ(answers.status, 0) << what << ": " << answers.error;
    EXPECT_EQ(answers.error,
              "VOXA.CFG:1: warning: the line ends with LF alone, not CR LF "
              "(told once a file): the answers write the file again with CR "
              "LF\n")
        << what;
    child_result replayed = run_with(directory_, {"--strict"}, answers.output);
    EXPECT_EQ(replayed.status, 0) << what << ": " << replayed.error;
    EXPECT_EQ(read_file("VOXA.CFG"), example_file) << what;
    EXPECT_EQ(read_file("VOXA.CFG.bak"), content) << what;
  }
}

TEST_F(ZephTest, AnswersMakeAFileOfBlocksAloneAgainByDeleteAndAdd) {
  for (const std::string name : {"B.CFG", "12"}) {
    std::string blocks = block_lines + block_lines;
    write_file(name, blocks);
    child_result answers = run_with(directory_, {"--answers", name});
    ASSERT_EQ(answers.status, 0) << name << ": " << answers.error;
    // A name that Delete would read as a number is given behind "./".
    std::string delete_name = name == "12" ? "./12" : name;
    const std::string end = answers_line_end();
    EXPECT_EQ(
        answers.output.find(
            "Enter Choice: 3" + end +
            "Name of Configuration file to DELETE: " + delete_name + end +
            "Are you sure you want to DELETE this file? Y" + end +
            "Enter Choice: 2" + end + "Name of Configuration File: " + name +
            end + "Are you sure you want to add to this file? {Y/N} Y" + end),
        as_windows_program() ? 3u : 0u)
        << answers.output;
    write_file(name, "something else");
    child_result replayed = run_with(directory_, {"--strict"}, answers.output);
    EXPECT_EQ(replayed.status, 0) << name << ": " << replayed.error;
    EXPECT_EQ(read_file(name), blocks) << name;
  }
}

TEST_F(ZephTest, AnswersInUtf8NameTheFileWhoseNameIsUtf8) {
  // On Windows a name is UTF-16 whatever its bytes: this is POSIX's way.
  if (as_windows_program()) GTEST_SKIP() << "POSIX's names";
  // The name's bytes read as UTF-8, so the answers are in UTF-8, which the
  // first character beyond ASCII shows without a mark; read back, the name
  // goes to the system in UTF-8 again.
  const std::string name = "\u00e9t\u00e9.CFG";
  write_file(name, block_lines);
  child_result answers = run_with(directory_, {"--answers", name});
  ASSERT_EQ(answers.status, 0) << answers.error;
  EXPECT_EQ(answers.output.rfind(
                "Enter Choice: 3\nName of Configuration file to DELETE: " +
                    name + "\n",
                0),
            0u)
      << answers.output;
  write_file(name, "something else");
  child_result replayed = run_with(directory_, {"--strict"}, answers.output);
  EXPECT_EQ(replayed.status, 0) << replayed.error;
  EXPECT_EQ(read_file(name), block_lines);
}

TEST_F(ZephTest, AnswersTellTheErrorsAndWriteNothing) {
  write_file("BAD.CFG", example_file + "\x1a" + block_lines);
  child_result answers = run_with(directory_, {"--answers", "BAD.CFG"});
  EXPECT_EQ(answers.status, 1);
  EXPECT_EQ(answers.output, "");
  EXPECT_EQ(answers.error,
            "BAD.CFG:18: error: text after a Ctrl-Z byte, where DOS readers "
            "stop\n");
  child_result two = run_with(directory_, {"--answers", "BAD.CFG", "X"});
  EXPECT_EQ(two.status, 2);
  EXPECT_EQ(two.output, "");
}

// Returns a file of the typical session's system section and count blocks:
// about 60 bytes a block.
std::string file_of_blocks(int count) {
  std::string file = example_file;
  for (int block = 2; block <= count; ++block) {
    file += "\r\nCONF        = " + std::to_string(block) +
            "\r\nHUBNUM      = 1\r\nPRIVATE     = N\r\nNEXTMSG     = 1\r\n";
  }
  return file;
}

TEST_F(ZephTest, AnswersOfAFileChangedBetweenItsReadsEndWithStatusOne) {
  // Its answers fill the pipe to the test, which reads nothing until one
  // byte near the end, which the second read has not reached, is rewritten
  // with the size the same.
  const std::string content = file_of_blocks(20000);
  write_file("BIG.CFG", content);
  child_result sound = run_with(directory_, {"--answers", "BIG.CFG"});
  ASSERT_EQ(sound.status, 0) << sound.error;
  std::vector<std::string> command = zeph();
  command.insert(command.end(), {"--answers", "BIG.CFG"});
  child_process child = start_child(command, directory_);
  close_input(child);
  int queued = 0;
  double deadline = seconds_now() + 20;
  while (queued < 60000 && seconds_now() < deadline &&
         !wait_for_end(child, 0.01)) {
    ioctl(child.output, FIONREAD, &queued);
  }
  // The pipe full, the program waits to write more.
  ASSERT_GE(queued, 60000);
  ASSERT_TRUE(wait_until_sleeping(child, 10));
  int fd = open(path("BIG.CFG").c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite(fd, "2", 1,
                   static_cast<off_t>(content.rfind("NEXTMSG     = 1") + 14)),
            1);
  close(fd);
  child_result changed = finish_child(child, 30);
  EXPECT_EQ(changed.status, 1);
  EXPECT_EQ(changed.error, "zeph: BIG.CFG: changed while it was read\n");
  // To a pipe, what went out stays: the answers so far, cut.
  EXPECT_LT(changed.output.size(), sound.output.size());
  EXPECT_EQ(sound.output.compare(0, changed.output.size(), changed.output), 0);
}

TEST_F(ZephTest, InjectedReadErrorOfTheSecondReadIsToldAndLeavesNoAnswers) {
  if (!interposer_applies()) GTEST_SKIP() << no_interposer;
  // About 1.3 MB: 20 reads of 64 KiB and the one that finds the end, then
  // 8 of the second read, whose answers went out, before one fails.
  write_file("BIG.CFG", file_of_blocks(20000));
  for (const std::string redirect : {">", ">>"}) {
    write_file("OUT.TXT", "a line before\n");
    child_process child = start_child(
        {"/bin/sh", "-c", "exec \"$@\" " + redirect + " OUT.TXT", "sh",
         zeph()[0], "--answers", "BIG.CFG"},
        directory_, with_faults(directory_, "read,EIO,name=BIG.CFG,after=29"));
    close_input(child);
    child_result failed = finish_child(child, 30);
    EXPECT_EQ(failed.status, 1) << redirect;
    EXPECT_EQ(failed.error, "zeph: BIG.CFG: Input/output error\n") << redirect;
    // Cut back to where it started: empty, or as it was before.
    EXPECT_EQ(read_file("OUT.TXT"), redirect == ">" ? "" : "a line before\n")
        << redirect;
    EXPECT_TRUE(called_in_order(directory_, {"read BIG.CFG 65536 failed"}))
        << redirect;
  }
}

}  // namespace
}  // namespace end_to_end
