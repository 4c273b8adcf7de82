// End-to-end tests: the built program run as the operator runs it, with
// answers piped in, its output and the files it writes compared byte for
// byte.
//
// They run the program that the build made and its test build, which marks
// each pause with "{pause}" in its output instead of waiting; ZEPH_BINARY and
// ZEPH_NOPAUSE_BINARY name other builds of the two. ZEPH_RUNNER, when set, is
// put before them (for instance "wine"); the tests that need a POSIX program
// are skipped then.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/screens.h"

namespace {

namespace fs = std::filesystem;

const std::string banner = "\n\n\n" + expected_title + "\r\n";
const std::string menu = expected_menu;
const std::string pause = expected_pause;
const std::string invalid_choice = expected_invalid_choice;
const std::string cannot_open =
    "\n\t\aError: Can't open file for writing!\n" + pause;
const std::string ended_early =
    "zeph: input ended before the dialog was complete\n";

// The file that the typical create session below writes.
const std::string example_file =
    "SYSTEM      = WILDCAT3\r\n"
    "WORK        = C:\\MAIL\\WORK\r\n"
    "QWKDIR      = C:\\MAIL\\IN\r\n"
    "REPDIR      = C:\\MAIL\\OUT\r\n"
    "PACKER      = ARJ a ! , ARJ e -y !\r\n"
    "APPEND      = Y\r\n"
    "ATFILTER    = N\r\n"
    "VERBOSE     = Y\r\n"
    "LOCSYSOP    = Local Operator\r\n"
    "HUBSYSOP    = Hub Operator\r\n"
    "LOGFILE     = C:\\MAIL\\MAIL.LOG\r\n"
    "ATTLIMIT    = 0\r\n"
    "\r\n"
    "CONF        = 1\r\n"
    "HUBNUM      = 12\r\n"
    "PRIVATE     = N\r\n"
    "NEXTMSG     = 1\r\n";

// The answers of a create session, step by step, each with its line ends.
// The defaults are the typical run that writes example_file.
struct create_session {
  std::string name = "EXAMPLE.CFG\n";
  std::string version = "3\n";
  std::string work = "C:\\MAIL\\WORK\n";
  std::string qwk = "C:\\MAIL\\IN\n";
  std::string rep = "C:\\MAIL\\OUT\n";
  std::string packer = "3\n";
  std::string append = "Y\n";
  std::string atfilter = "N\n";
  std::string verbose = "Y\n";
  std::string entries = "\n\n\n";  // TCAN, Private Name, Translate
  std::string local = "Local Operator\n";
  std::string hub = "Hub Operator\n";
  std::string tags = "\n\n\n\n";  // import letter and line, export's
  std::string log = "C:\\MAIL\\MAIL.LOG\n";
  std::string limit = "0\n";
  std::string ttag = "\n";
  std::string conferences = "1\n12\nn\n\n\n\n";

  std::string typed() const {
    return "1\n" + name + version + work + qwk + rep + packer + append +
           atfilter + verbose + entries + local + hub + tags + log + limit +
           ttag + conferences + "5\n";
  }
};

std::vector<std::string> runner_words() {
  std::vector<std::string> words;
  if (const char* runner = std::getenv("ZEPH_RUNNER")) {
    std::istringstream stream(runner);
    for (std::string word; stream >> word;) words.push_back(word);
  }
  return words;
}

bool under_runner() { return !runner_words().empty(); }

// Returns the command that runs the program named by variable, or else
// built_binary.
std::vector<std::string> command_for(const char* variable,
                                     const char* built_binary) {
  std::vector<std::string> command = runner_words();
  const char* binary = std::getenv(variable);
  // The program runs in a directory of its own, so its path must not be
  // relative.
  command.push_back(fs::absolute(binary ? binary : built_binary).string());
  return command;
}

std::vector<std::string> zeph() {
  return command_for("ZEPH_BINARY", ZEPH_BUILT_BINARY);
}

std::vector<std::string> zeph_nopause() {
  return command_for("ZEPH_NOPAUSE_BINARY", ZEPH_BUILT_NOPAUSE_BINARY);
}

class ZephTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zeph_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
  }

  void TearDown() override {
    std::error_code ignored;
    fs::permissions(directory_, fs::perms::owner_all, ignored);
    fs::remove_all(directory_, ignored);
  }

  // Runs the test build with typed piped in.
  child_result run(const std::string& typed) {
    return run_child(zeph_nopause(), typed, directory_);
  }

  std::string path(const std::string& name) const {
    return directory_ + "/" + name;
  }

  std::string read_file(const std::string& name) const {
    std::ifstream stream(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), {});
  }

  void write_file(const std::string& name, const std::string& content) const {
    std::ofstream(path(name), std::ios::binary) << content;
  }

  bool exists(const std::string& name) const { return fs::exists(path(name)); }

  // Runs a create session and returns the file that it wrote.
  std::string create(const create_session& session) {
    child_result result = run(session.typed());
    EXPECT_EQ(result.status, 0) << session.typed();
    return read_file("EXAMPLE.CFG");
  }

  std::string directory_;
};

TEST_F(ZephTest, ExitShowsTheBannerAndTheMenuOnly) {
  child_result result = run("5\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, banner + menu);
}

TEST_F(ZephTest, InvalidChoicesAreToldAndPausedAndTheMenuShownAgain) {
  child_result result = run("4\n\n5\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output,
            banner + menu + invalid_choice + menu + invalid_choice + menu);
}

TEST_F(ZephTest, EndOfInputAtTheMenuEndsWithStatusZero) {
  for (const char* typed : {"", "4\n", "\x1a"}) {
    child_result result = run(typed);
    EXPECT_EQ(result.status, 0) << typed;
    EXPECT_EQ(result.error.find("zeph:"), std::string::npos) << typed;
  }
}

TEST_F(ZephTest, ThePauseLastsOneSecond) {
  double start = seconds_now();
  child_result result = run_child(zeph(), "4\n5\n", directory_);
  double elapsed = seconds_now() - start;
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, banner + menu + "\n\t\aInvalid Choice!\n" + menu);
  EXPECT_GE(elapsed, 0.99);
}

TEST_F(ZephTest, OnATerminalTheScreenIsClearedAndTheTitleColoured) {
  if (under_runner()) GTEST_SKIP() << "needs a POSIX terminal";
  child_process child = start_child(zeph(), directory_, /*terminal=*/true);
  ASSERT_TRUE(wait_for_output(child, "Enter Choice: ", 10));
  send_input(child, "5\n");
  child_result result = finish_child(child, 10);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output,
            "\x1b[2J\x1b[H\n\n\n\x1b[96m"
            "                    \u00ab\u00ab\u00ab VOXA Configuration Maker "
            "v1.80 \u00bb\u00bb\u00bb\r\n\x1b[39m\r\n" +
                menu);
}

TEST_F(ZephTest, EachPromptIsVisibleBeforeTheAnswerIsAwaited) {
  child_process child = start_child(zeph_nopause(), directory_);
  const char* const exchange[][2] = {
      {"Enter Choice: ", "1\n"},
      {"Name of Configuration File: ", "I.CFG\n"},
      {"Wildcat! Version # {2 or 3}: ", "2\n"},
      {"Work Directory: ", "W\n"},
      {"QWK Directory: ", "Q\n"},
  };
  for (const auto& step : exchange) {
    ASSERT_TRUE(wait_for_output(child, step[0], 30)) << step[0];
    send_input(child, step[1]);
  }
  ASSERT_TRUE(wait_for_output(child, "REP Directory: ", 30));
  if (under_runner()) {
    close_input(child);
    finish_child(child, 30);
    return;
  }
  // An interrupt while the program waits keeps every line answered so far.
  kill(child.pid, SIGINT);
  child_result result = finish_child(child, 10);
  EXPECT_EQ(result.signal, SIGINT);
  EXPECT_EQ(read_file("I.CFG"),
            "SYSTEM      = WILDCAT2\r\n"
            "WORK        = W\r\n"
            "QWKDIR      = Q\r\n");
}

TEST_F(ZephTest, AnInterruptDuringThePauseEndsTheProgram) {
  if (under_runner()) GTEST_SKIP() << "needs POSIX signals";
  child_process child = start_child(zeph(), directory_);
  send_input(child, "4\n");
  ASSERT_TRUE(wait_for_output(child, "Invalid Choice!\n", 10));
  double start = seconds_now();
  kill(child.pid, SIGTERM);
  child_result result = finish_child(child, 10);
  EXPECT_EQ(result.signal, SIGTERM);
  EXPECT_LT(seconds_now() - start, 0.9);
}

TEST_F(ZephTest, TheTypicalCreateSessionWritesTheExampleFile) {
  create_session session;
  child_result result = run(session.typed());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(read_file("EXAMPLE.CFG"), example_file);
  EXPECT_EQ(result.output,
            banner + menu +
                "\nName of Configuration File: "
                "\nWildcat! Version # {2 or 3}: "
                "\nWork Directory: "
                "\nQWK Directory: "
                "\nREP Directory: "
                "\nPacker/Unpacker {1-ZIP 1.10 2-ZIP 2.x 3-ARJ 4-LZH 5-PAK}: "
                "\nAppend replies to REP file if file exists? {Y/N}: "
                "\nATFilter? {Y/N}: "
                "\nVerbose? {Y/N}: "
                "\nTCAN: "
                "\nPrivate Name: "
                "\nTranslate: "
                "\nLocal SysOp: "
                "\nHub SysOp: "
                "\nImport TAG Letter: "
                "\nImport Tagline: \n"
                "\nExport TAG Letter: "
                "\nExport Tagline: \n"
                "\nLog File: "
                "\nFile Attachment Size Limit in Bytes: "
                "\nTTAG {Y or N or Enter alone to skip}: "
                "\nLocal Conference Number (Enter exits): "
                "\nHub Conference Number: "
                "\nAllow private messages? {Y/N}: "
                "\nConference TAG Letter: "
                "\nNextMsg Number (Default 1): "
                "\nLocal Conference Number (Enter exits): " +
                menu);
}

TEST_F(ZephTest, CreateReplacesAnExistingFile) {
  write_file("EXAMPLE.CFG", std::string(100000, 'x'));
  EXPECT_EQ(create(create_session{}), example_file);
}

TEST_F(ZephTest, CreateAsksAgainUntilEachRequiredAnswerIsGiven) {
  create_session session;
  session.version = "1\n4\ntwo\n\n3rd\n";
  session.work = "\n\nc:\\work\n";
  session.qwk = "\nc:\\qwk\n";
  session.append = "yes\n\ny\n";
  session.local = "\n\nLocal Operator\n";
  session.log = "\nC:\\MAIL\\MAIL.LOG\n";
  std::string file = create(session);
  EXPECT_EQ(file.substr(0, 69),
            "SYSTEM      = WILDCAT3\r\n"
            "WORK        = c:\\work\r\n"
            "QWKDIR      = c:\\qwk\r\n");
  EXPECT_NE(file.find("APPEND      = Y\r\n"), std::string::npos);
  EXPECT_NE(file.find("LOCSYSOP    = Local Operator\r\n"), std::string::npos);

  session.version = " 2\n";
  EXPECT_EQ(create(session).substr(0, 24), "SYSTEM      = WILDCAT2\r\n");
}

TEST_F(ZephTest, EachPackerChoiceWritesItsLine) {
  const struct {
    const char* typed;
    const char* line;
  } cases[] = {
      {"1\n", "PACKER      = PKZIP -es ! , PKUNZIP -o !\r\n"},
      {"2\n", "PACKER      = PKZIP -es ! , PKUNZIP -o !\r\n"},
      {"3\n", "PACKER      = ARJ a ! , ARJ e -y !\r\n"},
      {"4\n", "PACKER      = LHA a -m ! , LHA e -m !\r\n"},
      {"5\n", "PACKER      = PKPAK -a ! , PKUNPAK -r !\r\n"},
      {"0\n6\nzip\n65540\n4\n", "PACKER      = LHA a -m ! , LHA e -m !\r\n"},
  };
  for (const auto& c : cases) {
    create_session session;
    session.packer = c.typed;
    run(session.typed());
    std::string file = read_file("EXAMPLE.CFG");
    EXPECT_NE(file.find("VERBOSE"), std::string::npos) << c.typed;
    EXPECT_NE(file.find(std::string("REPDIR      = C:\\MAIL\\OUT\r\n") +
                        c.line + "APPEND"),
              std::string::npos)
        << c.typed;
  }
  create_session session;
  session.packer = "0\n9\n1\n";
  const std::string question =
      "\nPacker/Unpacker {1-ZIP 1.10 2-ZIP 2.x 3-ARJ 4-LZH 5-PAK}: ";
  EXPECT_NE(run(session.typed())
                .output.find(question + invalid_choice + question +
                             invalid_choice + question + "\nAppend"),
            std::string::npos);
}

TEST_F(ZephTest, TheAttachmentLimitKeepsAll32Bits) {
  const struct {
    const char* typed;
    const char* value;
  } cases[] = {
      {"\n", "0"},
      {"abc\n", "0"},
      {"2048 bytes\n", "2048"},
      {"-5\n", "-5"},
      {"4294967295\n", "-1"},
      {"2147483648\n", "-2147483648"},
      {"2147483647\n", "2147483647"},
      {"+0012\n", "12"},
  };
  for (const auto& c : cases) {
    create_session session;
    session.limit = c.typed;
    EXPECT_NE(create(session).find(std::string("\r\nATTLIMIT    = ") + c.value +
                                   "\r\n\r\nCONF"),
              std::string::npos)
        << c.typed;
  }
}

TEST_F(ZephTest, TtagIsWrittenInCapitalsOrLeftOut) {
  const struct {
    const char* typed;
    const char* tail;
  } cases[] = {
      {"y\n", "ATTLIMIT    = 0\r\nTTAG        = Y\r\n\r\nCONF"},
      {"maybe\n", "ATTLIMIT    = 0\r\nTTAG        = MAYBE\r\n\r\nCONF"},
      {"\n", "ATTLIMIT    = 0\r\n\r\nCONF"},
  };
  for (const auto& c : cases) {
    create_session session;
    session.ttag = c.typed;
    EXPECT_NE(create(session).find(c.tail), std::string::npos) << c.typed;
  }
  create_session no_blocks;
  no_blocks.ttag = "n\n";
  no_blocks.conferences = "\n";
  std::string file = create(no_blocks);
  EXPECT_EQ(file.substr(file.size() - 17), "TTAG        = N\r\n");
}

TEST_F(ZephTest, RepeatedEntriesAreWrittenInTheirOrder) {
  create_session session;
  session.entries = "one\ntwo\n\nMe\n\nA B\n\n";
  EXPECT_NE(create(session).find("VERBOSE     = Y\r\n"
                                 "TCAN        = one\r\n"
                                 "TCAN        = two\r\n"
                                 "PRIVNAME    = Me\r\n"
                                 "TRANSLATE   = A B\r\n"
                                 "LOCSYSOP"),
            std::string::npos);
}

TEST_F(ZephTest, TagLinesAreAssembledAndCutAt79Characters) {
  const std::string t65(65, 't');
  const std::string t62(62, 'u');
  const std::string letters70(70, 'k');
  const struct {
    std::string letter;
    std::string tagline;
    std::string line;  // empty when none is written
  } cases[] = {
      {"a", "Via the Hub", "IMPORTTAG   = A, Via the Hub"},
      {"", "Via the Hub", "IMPORTTAG   = Via the Hub"},
      {"a", "", ""},
      {"", "", ""},
      {"ab c", "mixed Case", "IMPORTTAG   = AB C, mixed Case"},
      {"", t65, "IMPORTTAG   = " + t65},              // 79 exactly
      {"", t65 + "x", "IMPORTTAG   = " + t65},        // cut
      {"b", t62, "IMPORTTAG   = B, " + t62},          // 79 exactly
      {"b", t62 + "xyz", "IMPORTTAG   = B, " + t62},  // cut
      {letters70, "lost", "IMPORTTAG   = " + std::string(65, 'K')},
  };
  for (const auto& c : cases) {
    create_session session;
    session.tags =
        c.letter + "\n" + c.tagline + "\n" + c.letter + "\n" + c.tagline + "\n";
    std::string file = create(session);
    std::string expected = "HUBSYSOP    = Hub Operator\r\n";
    if (!c.line.empty()) {
      std::string export_line = c.line;
      export_line.replace(0, 6, "EXPORT");
      expected += c.line + "\r\n" + export_line + "\r\n";
    }
    expected += "LOGFILE";
    EXPECT_NE(file.find(expected), std::string::npos)
        << c.letter << " / " << c.tagline;
  }
}

TEST_F(ZephTest, AConferenceBlockIsWrittenAsTyped) {
  const struct {
    const char* typed;
    const char* block;
  } cases[] = {
      {"101\n\ny\n\n\n",
       "\r\nCONF        = 101\r\nHUBNUM      = \r\nPRIVATE     = Y\r\n"
       "NEXTMSG     = 1\r\n"},
      {"abc\nabc\nx\nN\nb\nabc\n",
       "\r\nCONF        = abc\r\nHUBNUM      = abc\r\nPRIVATE     = N\r\n"
       "TAG         = B\r\nNEXTMSG     = abc\r\n"},
      {"7\n12\nY\nnews\n250\n",
       "\r\nCONF        = 7\r\nHUBNUM      = 12\r\nPRIVATE     = Y\r\n"
       "TAG         = NEWS\r\nNEXTMSG     = 250\r\n"},
  };
  for (const auto& c : cases) {
    child_result result =
        run(std::string("2\nNEW.CFG\ny\n") + c.typed + "\n5\n");
    EXPECT_EQ(result.status, 0) << c.typed;
    EXPECT_EQ(read_file("NEW.CFG"), c.block) << c.typed;
    fs::remove(path("NEW.CFG"));
  }
}

TEST_F(ZephTest, AddAppendsBlocksAfterWhatTheFileHolds) {
  const std::string block =
      "\r\nCONF        = 9\r\nHUBNUM      = 1\r\nPRIVATE     = N\r\n"
      "NEXTMSG     = 1\r\n";
  const struct {
    const char* name;
    std::string before;
  } cases[] = {
      {"complete lines", "SYSTEM      = WILDCAT3\r\n"},
      {"a last line without its line end", "SYSTEM      = WILDCAT3"},
      {"a Ctrl-Z byte at the end", "SYSTEM      = WILDCAT3\r\n\x1a"},
  };
  for (const auto& c : cases) {
    write_file("OLD.CFG", c.before);
    child_result result = run("2\nOLD.CFG\nY\n9\n1\nn\n\n\n9\n1\nn\n\n\n\n5\n");
    EXPECT_EQ(result.status, 0) << c.name;
    EXPECT_EQ(read_file("OLD.CFG"), c.before + block + block) << c.name;
  }
}

TEST_F(ZephTest, DecliningToAddLeavesTheFileAsItWas) {
  write_file("OLD.CFG", "SYSTEM      = WILDCAT3");
  child_result result = run("2\nOLD.CFG\nmaybe\nn\n5\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(read_file("OLD.CFG"), "SYSTEM      = WILDCAT3");
  const std::string question =
      "Are you sure you want to add to this file? {Y/N} ";
  EXPECT_EQ(result.output,
            banner + menu + "\nName of Configuration File: " + question +
                "\a\tInvalid Response! Press Y or N.\n" + question + menu);

  // A missing file has been created by then, and stays, empty.
  run("2\nNEW.CFG\nN\n5\n");
  EXPECT_TRUE(exists("NEW.CFG"));
  EXPECT_EQ(read_file("NEW.CFG"), "");

  // Enter alone at the first conference number adds nothing.
  run("2\nOLD.CFG\nY\n\n5\n");
  EXPECT_EQ(read_file("OLD.CFG"), "SYSTEM      = WILDCAT3");
}

TEST_F(ZephTest, AFileThatCannotBeOpenedIsToldAndTheMenuFollows) {
  fs::create_directory(path("dir"));
  for (const char* choice : {"1", "2"}) {
    for (const char* name : {"missing/X.CFG", "", "dir"}) {
      child_result result = run(std::string(choice) + "\n" + name + "\n5\n");
      EXPECT_EQ(result.status, 0) << choice << " " << name;
      EXPECT_EQ(
          result.output,
          banner + menu + "\nName of Configuration File: " + cannot_open + menu)
          << choice << " " << name;
    }
  }
  EXPECT_FALSE(exists("missing"));
}

TEST_F(ZephTest, AFailedWriteIsTold) {
  if (under_runner() || !fs::exists("/dev/full")) {
    GTEST_SKIP() << "needs /dev/full";
  }
  child_result result = run("2\n/dev/full\ny\n1\n2\ny\n\n\n\n5\n");
  EXPECT_EQ(result.status, 0);
  const std::string tail =
      "\nLocal Conference Number (Enter exits): "
      "\n\t\aError: Can't write file!\n" +
      pause + menu;
  EXPECT_EQ(result.output.substr(result.output.size() - tail.size()), tail);
}

TEST_F(ZephTest, AClosedStandardOutputLosesNoLineOfTheFile) {
  // As in "zeph < answers | head": the reader of the output has gone.
  // Enough blocks that the output is written while the file is still open.
  const std::string block =
      "\r\nCONF        = 1\r\nHUBNUM      = 12\r\nPRIVATE     = N\r\n"
      "NEXTMSG     = 1\r\n";
  create_session session;
  session.conferences.clear();
  std::string expected = example_file;
  for (int i = 0; i < 2000; ++i) {
    session.conferences += "1\n12\nn\n\n\n";
    if (i > 0) expected += block;
  }
  session.conferences += "\n";
  child_process child = start_child(zeph_nopause(), directory_);
  close(child.output);
  child.output = -1;
  send_input(child, session.typed());
  close_input(child);
  child_result result = finish_child(child, 30);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.status, 0);
  std::string file = read_file("EXAMPLE.CFG");
  EXPECT_EQ(file.size(), expected.size());
  EXPECT_TRUE(file == expected);
}

TEST_F(ZephTest, EndOfInputInsideACommandKeepsTheAnsweredLines) {
  create_session session;
  std::string typed = session.typed();
  // Cut the session after the QWK directory's answer.
  std::string cut = "1\nEXAMPLE.CFG\n3\nC:\\MAIL\\WORK\nC:\\MAIL\\IN\n";
  ASSERT_EQ(typed.substr(0, cut.size()), cut);
  for (const std::string& end : {std::string(""), std::string("\x1a"
                                                              "more\n")}) {
    child_result result = run(cut + end);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.error.find(ended_early), std::string::npos);
    EXPECT_EQ(read_file("EXAMPLE.CFG"),
              "SYSTEM      = WILDCAT3\r\n"
              "WORK        = C:\\MAIL\\WORK\r\n"
              "QWKDIR      = C:\\MAIL\\IN\r\n");
    const std::string last_question = "\nREP Directory: ";
    EXPECT_EQ(result.output.substr(result.output.size() - last_question.size()),
              last_question);
  }
}

TEST_F(ZephTest, EndOfInputAfterAnyAnswerKeepsExactlyTheLinesBeforeIt) {
  // A create session that writes every kind of line: each answer, and what
  // the file gains from it.
  const char* const session[][2] = {
      {"1", nullptr},  // the menu: no file yet
      {"SWEEP.CFG", ""},
      {"3", "SYSTEM      = WILDCAT3\r\n"},
      {"W", "WORK        = W\r\n"},
      {"Q", "QWKDIR      = Q\r\n"},
      {"R", "REPDIR      = R\r\n"},
      {"4", "PACKER      = LHA a -m ! , LHA e -m !\r\n"},
      {"y", "APPEND      = Y\r\n"},
      {"n", "ATFILTER    = N\r\n"},
      {"y", "VERBOSE     = Y\r\n"},
      {"T1", "TCAN        = T1\r\n"},
      {"", ""},
      {"P1", "PRIVNAME    = P1\r\n"},
      {"", ""},
      {"X1", "TRANSLATE   = X1\r\n"},
      {"", ""},
      {"Local", "LOCSYSOP    = Local\r\n"},
      {"Hub", "HUBSYSOP    = Hub\r\n"},
      {"i", ""},
      {"In line", "IMPORTTAG   = I, In line\r\n"},
      {"", ""},
      {"Out line", "EXPORTTAG   = Out line\r\n"},
      {"LOG", "LOGFILE     = LOG\r\n"},
      {"100", "ATTLIMIT    = 100\r\n"},
      {"y", "TTAG        = Y\r\n"},
      {"7", "\r\nCONF        = 7\r\n"},
      {"8", "HUBNUM      = 8\r\n"},
      {"n", "PRIVATE     = N\r\n"},
      {"t", "TAG         = T\r\n"},
      {"", "NEXTMSG     = 1\r\n"},
      {"", ""},  // no more conferences: the file is complete
  };
  const std::size_t answers = std::size(session);
  std::string typed;
  std::string file;
  for (std::size_t cut = 1; cut <= answers; ++cut) {
    typed += std::string(session[cut - 1][0]) + "\n";
    if (session[cut - 1][1] != nullptr) file += session[cut - 1][1];
    child_result result = run(typed);
    // Only the last answer brings the dialog to its end and the menu back.
    EXPECT_EQ(result.status, cut == answers ? 0 : 1) << "cut after " << cut;
    EXPECT_EQ(result.error.find(ended_early) != std::string::npos,
              cut != answers)
        << "cut after " << cut;
    if (cut == 1) {
      EXPECT_FALSE(exists("SWEEP.CFG"));
    } else {
      EXPECT_EQ(read_file("SWEEP.CFG"), file) << "cut after " << cut;
    }
  }
}

TEST_F(ZephTest, AnOverlongNameIsRefusedAndNeverCut) {
  const std::string long_name(79, 'n');
  write_file(long_name, "keep");
  child_result result = run("3\n" + long_name + "x\nNONE\ny\n5\n");
  EXPECT_NE(result.output.find("\nName of Configuration file to DELETE: "
                               "\a\tAnswer too long! At most 79 characters.\n"
                               "\nName of Configuration file to DELETE: "
                               "\nAre you sure you want to DELETE this file? "
                               "\a\n\tError: No such file or directory!\n"),
            std::string::npos);
  EXPECT_EQ(read_file(long_name), "keep");

  run("2\n" + long_name + "xyz\nOTHER.CFG\ny\n1\n\ny\n\n\n\n5\n");
  EXPECT_EQ(read_file(long_name), "keep");
  EXPECT_EQ(read_file("OTHER.CFG").substr(0, 19), "\r\nCONF        = 1\r\n");
}

TEST_F(ZephTest, DeleteRemovesTheFileOnlyOnYes) {
  const std::string question = "\nName of Configuration file to DELETE: ";
  const std::string sure = "\nAre you sure you want to DELETE this file? ";
  write_file("TEST.CFG", "x");
  child_result kept = run("3\n1.CFG\n-2.CFG\nTEST.CFG\nn\n5\n");
  EXPECT_TRUE(exists("TEST.CFG"));
  EXPECT_EQ(kept.output,
            banner + menu + question + question + question + sure + menu);

  child_result deleted = run("3\nTEST.CFG\nyes\ny\n5\n");
  EXPECT_FALSE(exists("TEST.CFG"));
  EXPECT_EQ(deleted.output, banner + menu + question + sure +
                                "\a\tInvalid Response! Press Y or N.\n" + sure +
                                menu);

  write_file("0.CFG", "x");
  run("3\n0.CFG\nY\n5\n");
  EXPECT_FALSE(exists("0.CFG"));
}

TEST_F(ZephTest, AFailedDeleteIsToldAfterTheConfirmation) {
  const std::string question = "\nName of Configuration file to DELETE: ";
  const std::string sure = "\nAre you sure you want to DELETE this file? ";
  const std::string not_found =
      "\a\n\tError: No such file or directory!\n" + pause;
  const std::string denied = "\a\n\tError: Permission denied!\n" + pause;
  fs::create_directory(path("dir"));
  const struct {
    const char* name;
    std::string message;
  } cases[] = {
      {"MISSING.CFG", not_found},
      {"", not_found},
      {"nodir/X.CFG", not_found},
      {"dir", denied},
  };
  for (const auto& c : cases) {
    child_result result = run(std::string("3\n") + c.name + "\ny\n5\n");
    EXPECT_EQ(result.status, 0) << c.name;
    EXPECT_EQ(result.output, banner + menu + question + sure + c.message + menu)
        << c.name;
  }
  EXPECT_TRUE(fs::is_directory(path("dir")));
}

}  // namespace
