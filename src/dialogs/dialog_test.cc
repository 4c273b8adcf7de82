// The create, add and delete dialogs run in process from the menu, against
// the fake console and the in-memory file system: each case is what the
// operator types, and what the screen and the files show afterwards.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "testing/expect_bytes.h"
#include "testing/file_system_fake.h"
#include "testing/screens.h"
#include "testing/session.h"
#include "testing/sessions.h"
#include "testing/system_fake.h"

namespace {

const std::string banner = expected_fake_banner;
const std::string menu = expected_menu;
const std::string pause = expected_pause;
const std::string invalid_choice = expected_invalid_choice;
const std::string ended_early = expected_ended_early;

// Runs the program from its start on console and the file system as it
// stands; files put in place before stay.
session_result run_console(const fake_console& console) {
  session_result result = run_program(console);
  EXPECT_EQ(result.problems, "") << console.input;
  return result;
}

// Runs typed as an answer file gives it: all at once, never waiting.
session_result run_typed(const std::string& typed) {
  fake_console console;
  console.input = typed;
  console.reads_wait = false;
  return run_console(console);
}

// Returns the file that name holds, or "(none)".
std::string file(const std::string& name) {
  auto found = fake_files().find(name);
  return found == fake_files().end() ? "(none)" : found->second;
}

// Runs a create session in a fresh file system and returns its file.
std::string create(const create_session& session) {
  fake_files_reset();
  session_result result = run_typed(session.typed());
  // The session runs to its end; an answer it has refused on purpose is
  // told on standard error and gives status 1.
  EXPECT_EQ(result.error.find("input ended"), std::string::npos)
      << session.typed();
  EXPECT_EQ(result.status, result.error.empty() ? 0 : 1) << session.typed();
  return file("EXAMPLE.CFG");
}

class DialogTest : public testing::Test {
 protected:
  void SetUp() override { fake_files_reset(); }
};

TEST_F(DialogTest, TheTypicalCreateSessionWritesTheExampleFile) {
  fake_put_file("EXAMPLE.CFG", std::string(100000, 'x'));
  session_result result = run_typed(create_session{}.typed());
  EXPECT_EQ(result.status, 0);
  EXPECT_BYTES_EQ(file("EXAMPLE.CFG"), example_file);
  // What it replaced is kept, and nothing on the screen tells of it.
  EXPECT_BYTES_EQ(file("EXAMPLE.CFG.bak"), std::string(100000, 'x'));
  EXPECT_BYTES_EQ(result.output, banner + menu + example_questions + menu);
}

TEST_F(DialogTest, CreateAsksAgainUntilEachRequiredAnswerIsGiven) {
  create_session session;
  session.version = "1\n4\ntwo\n\n3rd\n";
  session.work = "\n\nc:\\work\n";
  session.qwk = "\nc:\\qwk\n";
  session.append = "yes\n\ny\n";
  session.local = "\n\nLocal Operator\n";
  session.log = "\nC:\\MAIL\\MAIL.LOG\n";
  std::string written = create(session);
  EXPECT_BYTES_EQ(written.substr(0, 69),
                  "SYSTEM      = WILDCAT3\r\n"
                  "WORK        = c:\\work\r\n"
                  "QWKDIR      = c:\\qwk\r\n");
  EXPECT_BYTES_CONTAIN(written, "APPEND      = Y\r\n");
  EXPECT_BYTES_CONTAIN(written, "LOCSYSOP    = Local Operator\r\n");

  session.version = " 2\n";
  EXPECT_BYTES_EQ(create(session).substr(0, 24), "SYSTEM      = WILDCAT2\r\n");
}

TEST_F(DialogTest, EachPackerChoiceWritesItsLine) {
  const struct {
    const char* typed;
    const char* line;
  } cases[] = {
      {"1\n", "PACKER      = PKZIP -es ! , PKUNZIP -o !\r\n"},
      {"2\n", "PACKER      = PKZIP -es ! , PKUNZIP -o !\r\n"},
      {"3\n", "PACKER      = ARJ a ! , ARJ e -y !\r\n"},
      {"4\n", "PACKER      = LHA a -m ! , LHA e -m !\r\n"},
      {"5\n", "PACKER      = PKPAK -a ! , PKUNPAK -r !\r\n"},
      {"65541\n", "PACKER      = PKPAK -a ! , PKUNPAK -r !\r\n"},
      {"0\n6\nzip\n65540\n4\n", "PACKER      = LHA a -m ! , LHA e -m !\r\n"},
  };
  for (const auto& c : cases) {
    create_session session;
    session.packer = c.typed;
    EXPECT_BYTES_CONTAIN(
        create(session),
        std::string("REPDIR      = C:\\MAIL\\OUT\r\n") + c.line + "APPEND")
        << c.typed;
  }
  create_session session;
  session.packer = "0\n9\n1\n";
  const std::string question =
      "\nPacker/Unpacker {1-ZIP 1.10 2-ZIP 2.x 3-ARJ 4-LZH 5-PAK}: ";
  EXPECT_BYTES_CONTAIN(run_typed(session.typed()).output,
                       question + invalid_choice + question + invalid_choice +
                           question + "\nAppend");
}

TEST_F(DialogTest, TheAttachmentLimitKeepsAll32Bits) {
  const struct {
    const char* typed;
    const char* value;
  } cases[] = {
      {"\n", "0"},
      {"abc\n", "0"},
      {"2048 bytes\n", "2048"},
      {"-5\n", "-5"},
      {"4294967295\n", "-1"},
      {"4294967296\n", "0"},
      {"2147483648\n", "-2147483648"},
      {"2147483647\n", "2147483647"},
      {" \t+0012\n", "12"},
  };
  for (const auto& c : cases) {
    create_session session;
    session.limit = c.typed;
    EXPECT_BYTES_CONTAIN(create(session), std::string("\r\nATTLIMIT    = ") +
                                              c.value + "\r\n\r\nCONF")
        << c.typed;
  }
}

TEST_F(DialogTest, TtagIsWrittenInCapitalsOrLeftOut) {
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
    EXPECT_BYTES_CONTAIN(create(session), c.tail) << c.typed;
  }
  create_session no_blocks;
  no_blocks.ttag = "n\n";
  no_blocks.conferences = "\n";
  std::string written = create(no_blocks);
  EXPECT_BYTES_EQ(written.substr(written.size() - 17), "TTAG        = N\r\n");
}

TEST_F(DialogTest, RepeatedEntriesAreWrittenInTheirOrder) {
  create_session session;
  session.entries = "one\ntwo\n\nMe\n\nA B\n\n";
  EXPECT_BYTES_CONTAIN(create(session),
                       "VERBOSE     = Y\r\n"
                       "TCAN        = one\r\n"
                       "TCAN        = two\r\n"
                       "PRIVNAME    = Me\r\n"
                       "TRANSLATE   = A B\r\n"
                       "LOCSYSOP");
}

TEST_F(DialogTest, TagLinesAreAssembledFromTheLetterAndTheTagline) {
  const std::string t65(65, 't');
  const std::string t62(62, 'u');
  const std::string k62(62, 'k');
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
      {"", t65, "IMPORTTAG   = " + t65},      // 79 exactly
      {"b", t62, "IMPORTTAG   = B, " + t62},  // 79 exactly
      {k62, "x", "IMPORTTAG   = " + std::string(62, 'K') + ", x"},
  };
  for (const auto& c : cases) {
    create_session session;
    session.tags =
        c.letter + "\n" + c.tagline + "\n" + c.letter + "\n" + c.tagline + "\n";
    std::string expected = "HUBSYSOP    = Hub Operator\r\n";
    if (!c.line.empty()) {
      std::string export_line = c.line;
      export_line.replace(0, 6, "EXPORT");
      expected += c.line + "\r\n" + export_line + "\r\n";
    }
    expected += "LOGFILE";
    EXPECT_BYTES_CONTAIN(create(session), expected)
        << c.letter << " / " << c.tagline;
  }
}

TEST_F(DialogTest, TagAnswersTooLongForTheLineAreRefusedAndAskedAgain) {
  const std::string letter_question = "\nImport TAG Letter: ";
  const std::string tagline_question = "\nImport Tagline: \n";
  const struct {
    std::string typed;     // the import exchange's answers
    std::string refusals;  // what the screen shows of it
    std::string line;
  } cases[] = {
      {std::string(63, 'k') + "\nk\nshort\n",
       letter_question + "\a\tTAG Letter too long! At most 62 characters.\n" +
           letter_question + tagline_question,
       "IMPORTTAG   = K, short\r\n"},
      {"\n" + std::string(66, 't') + "\nshort\n",
       letter_question + tagline_question +
           "\a\tTagline too long! At most 65 characters.\n" + tagline_question,
       "IMPORTTAG   = short\r\n"},
      {"b\n" + std::string(63, 'u') + "\n\n",
       letter_question + tagline_question +
           "\a\tTagline too long! At most 62 characters.\n" + tagline_question,
       ""},
      {std::string(62, 'k') + "\nxy\nx\n",
       letter_question + tagline_question +
           "\a\tTagline too long! At most 1 character.\n" + tagline_question,
       "IMPORTTAG   = " + std::string(62, 'K') + ", x\r\n"},
  };
  for (const auto& c : cases) {
    create_session session;
    session.tags = c.typed + "\n\n";
    std::string written = create(session);
    EXPECT_BYTES_CONTAIN(written,
                         "HUBSYSOP    = Hub Operator\r\n" + c.line + "LOGFILE")
        << c.typed;
    session_result result = run_typed(session.typed());
    EXPECT_BYTES_CONTAIN(result.output,
                         "\nHub SysOp: " + c.refusals + "\nExport TAG Letter: ")
        << c.typed;
  }
}

TEST_F(DialogTest, AnswersThatCannotBeTakenWholeAreRefusedAndAskedAgain) {
  const std::string question = "\nLocal SysOp: ";
  const struct {
    std::string typed;
    std::string told;
  } cases[] = {
      {std::string(80, 'x') + "\n",
       "\a\tAnswer too long! At most 79 characters.\n"},
      {std::string("Local\0 Operator\n", 16), "\a\tAnswer has a NUL byte!\n"},
  };
  for (const auto& c : cases) {
    create_session session;
    session.local = c.typed + "Local Operator\n";
    fake_files_reset();
    session_result result = run_typed(session.typed());
    EXPECT_BYTES_EQ(file("EXAMPLE.CFG"), example_file) << c.told;
    EXPECT_BYTES_CONTAIN(result.output,
                         question + c.told + question + "\nHub SysOp: ")
        << c.told;
  }
}

TEST_F(DialogTest, AConferenceBlockIsWrittenAsTyped) {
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
    fake_files_reset();
    session_result result =
        run_typed(std::string("2\nNEW.CFG\ny\n") + c.typed + "\n5\n");
    // An answer refused on the way gives status 1.
    EXPECT_EQ(result.status, result.error.empty() ? 0 : 1) << c.typed;
    EXPECT_BYTES_EQ(file("NEW.CFG"), c.block) << c.typed;
  }
}

TEST_F(DialogTest, AddAppendsBlocksAfterWhatTheFileHolds) {
  const std::string block =
      "\r\nCONF        = 9\r\nHUBNUM      = 1\r\nPRIVATE     = N\r\n"
      "NEXTMSG     = 1\r\n";
  // A DOS reader stops at a Ctrl-Z, so the blocks go in its place; a last
  // line without its line end gets one, or the empty line that starts the
  // first block would join it.
  const struct {
    const char* name;
    std::string before;
    std::string kept;
  } cases[] = {
      {"complete lines", "SYSTEM      = WILDCAT3\r\n",
       "SYSTEM      = WILDCAT3\r\n"},
      {"a last line without its line end", "SYSTEM      = WILDCAT3",
       "SYSTEM      = WILDCAT3\r\n"},
      {"a Ctrl-Z byte at the end", "SYSTEM      = WILDCAT3\r\n\x1a",
       "SYSTEM      = WILDCAT3\r\n"},
  };
  for (const auto& c : cases) {
    fake_put_file("OLD.CFG", c.before);
    session_result result =
        run_typed("2\nOLD.CFG\nY\n9\n1\nn\n\n\n9\n1\nn\n\n\n\n5\n");
    EXPECT_EQ(result.status, 0) << c.name;
    EXPECT_BYTES_EQ(file("OLD.CFG"), c.kept + block + block) << c.name;
  }
}

TEST_F(DialogTest, DecliningToAddClosesTheFileAsItWas) {
  fake_put_file("OLD.CFG", "SYSTEM      = WILDCAT3");
  // The input ends at the menu after the no: the file must have been closed
  // by the dialog, not by the end of the program.
  session_result result = run_typed("2\nOLD.CFG\nmaybe\nn\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_BYTES_EQ(result.error,
                  "zeph: line 3: Invalid Response! Press Y or N.\n");
  EXPECT_BYTES_EQ(file("OLD.CFG"), "SYSTEM      = WILDCAT3");
  const std::string question =
      "Are you sure you want to add to this file? {Y/N} ";
  EXPECT_BYTES_EQ(result.output,
                  banner + menu + "\nName of Configuration File: " + question +
                      "\a\tInvalid Response! Press Y or N.\n" + question +
                      menu);

  // A missing file has been created by then, and is removed again; one that
  // was there, empty, stays.
  run_typed("2\nNEW.CFG\nN\n");
  EXPECT_BYTES_EQ(file("NEW.CFG"), "(none)");
  // So it is when no yes came: the input ended at the question.
  run_typed("2\nNEW.CFG\n");
  EXPECT_BYTES_EQ(file("NEW.CFG"), "(none)");
  fake_put_file("EMPTY.CFG", "");
  run_typed("2\nEMPTY.CFG\nN\n");
  EXPECT_BYTES_EQ(file("EMPTY.CFG"), "");

  // Enter alone at the first conference number adds nothing.
  run_typed("2\nOLD.CFG\nY\n\n5\n");
  EXPECT_BYTES_EQ(file("OLD.CFG"), "SYSTEM      = WILDCAT3");
}

TEST_F(DialogTest, AFileThatCannotBeOpenedIsToldAndTheMenuFollows) {
  const std::string message =
      "zeph: line 2: Error: Can't open file for writing! ";
  const struct {
    const char* name;
    std::string error;
  } cases[] = {
      {"missing/X.CFG",
       message + "missing/X.CFG: a folder of the name does not exist\n"},
      {"", message + "no name was given\n"},
  };
  for (const char* choice : {"1", "2"}) {
    for (const auto& c : cases) {
      const char* name = c.name;
      session_result result =
          run_typed(std::string(choice) + "\n" + name + "\n5\n");
      // The name's line is the one named, and the screen's one message
      // gets its cause there.
      EXPECT_EQ(result.status, 1) << choice << " " << name;
      EXPECT_BYTES_EQ(result.error, c.error) << choice << " " << name;
      EXPECT_BYTES_EQ(result.output,
                      banner + menu + "\nName of Configuration File: " +
                          "\n\t\aError: Can't open file for writing!\n" +
                          pause + menu)
          << choice << " " << name;
    }
  }
  EXPECT_TRUE(fake_files().empty());
}

TEST_F(DialogTest, AFailedOpenTellsItsCauseOnStandardErrorOnly) {
  const struct {
    open_failure failure;
    std::string cause;
  } cases[] = {
      {open_failure::missing_folder, "a folder of the name does not exist"},
      {open_failure::read_only, "the file is read-only"},
      {open_failure::access_denied,
       "the file or its folder may not be written"},
      {open_failure::in_use, "another program has it open"},
      {open_failure::locked,
       "another session of zeph or another program holds its lock"},
      {open_failure::folder, "a folder, not a file"},
      {open_failure::device, "a device name, not a file"},
      {open_failure::dropped_ending,
       "Windows drops the dot or space that ends the name"},
      {open_failure::stream,
       "a colon, which Windows takes for a stream of another file"},
      {open_failure::invalid_name,
       "a character that the system refuses in a name"},
      {open_failure::too_long, "the name is too long"},
      {open_failure::read_only_disk, "the disk may not be written"},
      {open_failure::disk_full, "the disk is full"},
      {open_failure::backup, "its backup, the name with .bak, cannot be made"},
      {open_failure::not_emptied, "the file cannot be emptied"},
      {open_failure::other, "the system refused to open it"},
  };
  for (const auto& c : cases) {
    for (const char* choice : {"1", "2"}) {
      fake_files_reset();
      fake_refuse_open("VOXA.CFG", c.failure);
      session_result result =
          run_typed(std::string(choice) + "\nVOXA.CFG\n5\n");
      EXPECT_EQ(result.status, 1) << c.cause;
      EXPECT_BYTES_EQ(result.error,
                      "zeph: line 2: Error: Can't open file for writing! "
                      "VOXA.CFG: " +
                          c.cause + "\n")
          << c.cause;
      EXPECT_BYTES_EQ(result.output,
                      banner + menu + "\nName of Configuration File: " +
                          "\n\t\aError: Can't open file for writing!\n" +
                          pause + menu)
          << c.cause;
    }
  }
  // At a terminal the screen alone tells, as ever.
  fake_files_reset();
  fake_refuse_open("VOXA.CFG", open_failure::read_only);
  fake_console console;
  console.input = "1\nVOXA.CFG\n5\n";
  console.terminal = true;
  session_result typed = run_console(console);
  EXPECT_BYTES_EQ(typed.error, "");
  EXPECT_BYTES_CONTAIN(typed.output,
                       "\n\t\aError: Can't open file for writing!\n");
}

TEST_F(DialogTest, AFailedWriteIsToldWhenTheFileIsClosed) {
  const std::string told = "\n\t\aError: Can't write file!\n" + pause;
  session_result added = run_typed("2\nFULL.CFG\ny\n1\n2\ny\n\n\n\n5\n");
  EXPECT_EQ(added.status, 1);
  // Told at the close, after the Enter that ends the conferences, and at
  // the exit with the file's name.
  EXPECT_BYTES_EQ(added.error,
                  "zeph: line 9: Error: Can't write file!\n"
                  "zeph: FULL.CFG: the configuration file could not be "
                  "written\n");
  EXPECT_BYTES_CONTAIN(
      added.output, "\nLocal Conference Number (Enter exits): " + told + menu);

  session_result declined = run_typed("2\nFULL.CFG\nn\n5\n");
  EXPECT_BYTES_CONTAIN(declined.output, "{Y/N} " + menu) << "nothing to write";

  // Cut short by the end of the input, the program says so on standard
  // error instead.
  session_result cut = run_typed("2\nFULL.CFG\ny\n1\n");
  EXPECT_EQ(cut.status, 1);
  EXPECT_BYTES_EQ(
      cut.error,
      "zeph: FULL.CFG: the configuration file could not be written\n" +
          ended_early);
}

TEST_F(DialogTest, AFailedWriteIsToldAtOnceAndTheDialogGoesOn) {
  const std::string told = "\n\t\aError: Can't write file!\n" + pause;
  const std::string conference = "\nLocal Conference Number (Enter exits): ";
  const std::string hub = "\nHub Conference Number: ";
  const std::string again = "\nAllow private messages? {Y/N}: ";
  const struct {
    const char* name;
    std::string before;  // what the file holds
    std::function<void()> arrange;
  } cases[] = {
      {"a disk that fills", "", [] { fake_set_room(10); }},
      {"a sync that fails", "", [] { fake_fail_syncs(); }},
      // Half of it fits: a carriage return alone, which is cut back.
      {"the line end that the last line lacks", "SYSTEM      = WILDCAT3",
       [] { fake_set_room(1); }},
  };
  for (const auto& c : cases) {
    fake_files_reset();
    // There already, so that no entry of a new file is synced first.
    fake_put_file("NEW.CFG", c.before);
    c.arrange();
    // The operator is awaited at every question: the conference number's
    // line goes out while the hub number is awaited, and fails.
    fake_console console;
    console.input = "2\nNEW.CFG\ny\n1\n2\ny\n\n\n\n5\n";
    console.chunks = {1};
    session_result result = run_console(console);
    EXPECT_EQ(result.status, 1) << c.name;
    EXPECT_BYTES_CONTAIN(result.output, conference + hub + told + again +
                                            "\nConference TAG Letter: ")
        << c.name;
    // Told once: not again at the close.
    EXPECT_EQ(result.output.find(told), result.output.rfind(told)) << c.name;
    // And on standard error, with the line of the last answer taken: the
    // hub number's, after which it was told; at the exit, the file's name.
    EXPECT_BYTES_EQ(result.error,
                    "zeph: line 5: Error: Can't write file!\n"
                    "zeph: NEW.CFG: the configuration file could not be "
                    "written\n")
        << c.name;
    // What reached the file ends with a whole line, after what it held.
    const std::string& left = file("NEW.CFG");
    EXPECT_EQ(left.compare(0, c.before.size(), c.before), 0) << c.name;
    EXPECT_TRUE(left.size() == c.before.size() ||
                left.compare(left.size() - 2, 2, "\r\n") == 0)
        << c.name << ": " << left;
  }
}

TEST_F(DialogTest, AFailedWriteTakesTheEmptyLineOfItsBlockWithIt) {
  const std::string before = "SYSTEM      = WILDCAT3\r\n";
  // Room for none, part or all of the empty line, or part of the CONF line.
  for (std::size_t room : {0, 1, 2, 3, 10}) {
    fake_files_reset();
    fake_put_file("F.CFG", before);
    // Again and again, as an operator retries on a full disk: the file
    // never grows by an empty line.
    for (int attempt = 0; attempt < 3; ++attempt) {
      fake_set_room(room);
      session_result result = run_typed("2\nF.CFG\ny\n1\n2\ny\n\n\n\n5\n");
      EXPECT_EQ(result.status, 1) << room;
      EXPECT_BYTES_EQ(file("F.CFG"), before) << room << " " << attempt;
    }
  }
  // A Create's first block, the same.
  fake_files_reset();
  const std::string system_section =
      example_file.substr(0, example_file.find("\r\n\r\n") + 2);
  fake_set_room(system_section.size() + 2);
  EXPECT_EQ(run_typed(create_session{}.typed()).status, 1);
  EXPECT_BYTES_EQ(file("EXAMPLE.CFG"), system_section);
}

TEST_F(DialogTest, ACreateCutByAFailedWriteIsToldAtTheExitWithItsBackup) {
  // The disk fills in the system section of a Create over a file: the dialog
  // goes on to the exit, and the file holds its first lines only.
  const std::string system_section =
      example_file.substr(0, example_file.find("\r\n\r\n") + 2);
  for (bool backed_up : {true, false}) {
    fake_files_reset();
    if (backed_up) fake_put_file("EXAMPLE.CFG", "SYSTEM      = WILDCAT2\r\n");
    fake_set_room(100);
    session_result result = run_typed(create_session{}.typed());
    EXPECT_EQ(result.status, 1) << backed_up;
    EXPECT_LT(file("EXAMPLE.CFG").size(), system_section.size()) << backed_up;
    EXPECT_BYTES_CONTAIN(
        result.error,
        std::string("Error: Can't write file!\nzeph: EXAMPLE.CFG: the "
                    "configuration file could not be written") +
            (backed_up ? "; the file before it is EXAMPLE.CFG.bak\n" : "\n"))
        << backed_up;
  }
}

TEST_F(DialogTest, ACutFileWrittenWholeAgainInTheSameRunIsNotToldCut) {
  // The operator makes room and runs Create again: the file is whole, and
  // its backup still the file before the first.
  fake_files_reset();
  fake_put_file("EXAMPLE.CFG", "SYSTEM      = WILDCAT2\r\n");
  fake_set_room(100);
  int opens = 0;
  fake_on_config_open([&opens] {
    if (++opens == 2) fake_set_room(static_cast<std::size_t>(-1));
  });
  std::string typed = create_session{}.typed();
  typed.erase(typed.size() - 2);  // its Exit
  session_result result = run_typed(typed + create_session{}.typed());
  EXPECT_EQ(opens, 2);
  EXPECT_BYTES_EQ(file("EXAMPLE.CFG"), example_file);
  EXPECT_BYTES_EQ(file("EXAMPLE.CFG.bak"), "SYSTEM      = WILDCAT2\r\n");
  // The run still had a write fail, and says so by its status alone.
  EXPECT_EQ(result.status, 1);
  EXPECT_BYTES_EQ(result.error, "zeph: line 28: Error: Can't write file!\n");
}

TEST_F(DialogTest, AFailureThatOnlyTheCloseSeesIsTold) {
  const std::string told = "\n\t\aError: Can't write file!\n" + pause;
  const std::string add_new = "2\nNEW.CFG\ny\n1\n2\ny\n\n\n\n5\n";
  const struct {
    const char* name;
    std::function<void()> arrange;
    std::string typed;
  } cases[] = {
      {"a close that fails", [] { fake_fail_closes(); },
       create_session{}.typed()},
      {"the folder's sync, for the entry of the file Create made",
       [] { fake_fail_folder_syncs(); }, create_session{}.typed()},
      {"the folder's sync, for the entry of the file Add made",
       [] { fake_fail_folder_syncs(); }, add_new},
  };
  for (const auto& c : cases) {
    fake_files_reset();
    c.arrange();
    session_result result = run_typed(c.typed);
    EXPECT_EQ(result.status, 1) << c.name;
    EXPECT_EQ(result.output.find(told), result.output.rfind(told)) << c.name;
    EXPECT_BYTES_CONTAIN(result.output, told + menu) << c.name;
    EXPECT_BYTES_CONTAIN(result.error, "Error: Can't write file!\n") << c.name;
  }
  // The entry of a file that Add made is synced, as Create's is; one that
  // was there needs none.
  fake_files_reset();
  run_typed(add_new);
  EXPECT_EQ(fake_folder_syncs(), 1);
  run_typed(add_new);
  EXPECT_EQ(fake_folder_syncs(), 1);
}

TEST_F(DialogTest, AnOverlongNameIsRefusedAndNeverCut) {
  const std::string long_name(79, 'n');
  fake_put_file(long_name, "keep");
  session_result deleted = run_typed("3\n" + long_name + "x\nNONE\ny\n5\n");
  EXPECT_BYTES_CONTAIN(deleted.output,
                       "\nName of Configuration file to DELETE: "
                       "\a\tAnswer too long! At most 79 characters.\n"
                       "\nName of Configuration file to DELETE: "
                       "\nAre you sure you want to DELETE this file? "
                       "\a\n\tError: No such file or directory!\n");
  EXPECT_BYTES_EQ(file(long_name), "keep");

  run_typed("2\n" + long_name + "xyz\nOTHER.CFG\ny\n1\n\ny\n\n\n\n5\n");
  EXPECT_BYTES_EQ(file(long_name), "keep");
  EXPECT_BYTES_EQ(file("OTHER.CFG").substr(0, 19), "\r\nCONF        = 1\r\n");
}

TEST_F(DialogTest, DeleteRemovesTheFileOnlyOnYes) {
  const std::string question = "\nName of Configuration file to DELETE: ";
  const std::string sure = "\nAre you sure you want to DELETE this file? ";
  fake_put_file("TEST.CFG", "x");
  session_result kept = run_typed("3\n1.CFG\n-2.CFG\nTEST.CFG\nn\n5\n");
  EXPECT_BYTES_EQ(file("TEST.CFG"), "x");
  EXPECT_BYTES_EQ(kept.output,
                  banner + menu + question + question + question + sure + menu);

  session_result deleted = run_typed("3\nTEST.CFG\nyes\ny\n5\n");
  EXPECT_BYTES_EQ(file("TEST.CFG"), "(none)");
  EXPECT_BYTES_EQ(deleted.output, banner + menu + question + sure +
                                      "\a\tInvalid Response! Press Y or N.\n" +
                                      sure + menu);

  fake_put_file("0.CFG", "x");
  run_typed("3\n0.CFG\nY\n5\n");
  EXPECT_BYTES_EQ(file("0.CFG"), "(none)");
}

TEST_F(DialogTest, ANameWithANulByteIsRefusedWhole) {
  fake_put_file("victim", "keep");
  session_result result =
      run_typed(std::string("3\nvictim\0.bak\nNONE\ny\n5\n", 23));
  EXPECT_BYTES_EQ(file("victim"), "keep");
  EXPECT_BYTES_CONTAIN(result.output,
                       "\nName of Configuration file to DELETE: "
                       "\a\tAnswer has a NUL byte!\n"
                       "\nName of Configuration file to DELETE: "
                       "\nAre you sure");
}

TEST_F(DialogTest, AFailedDeleteIsToldAfterTheConfirmation) {
  fake_put_file("LOCKED!.CFG", "x");
  const struct {
    const char* name;
    const char* told;
  } cases[] = {
      {"MISSING.CFG", "\a\n\tError: No such file or directory!\n"},
      {"LOCKED!.CFG", "\a\n\tError: Permission denied!\n"},
  };
  for (const auto& c : cases) {
    session_result result = run_typed(std::string("3\n") + c.name + "\ny\n5\n");
    EXPECT_EQ(result.status, 1) << c.name;
    // The screen's message without its bell, tabs and line breaks.
    EXPECT_BYTES_EQ(result.error, std::string("zeph: line 3: ") + (c.told + 3))
        << c.name;
    EXPECT_BYTES_EQ(result.output,
                    banner + menu + "\nName of Configuration file to DELETE: " +
                        "\nAre you sure you want to DELETE this file? " +
                        c.told + pause + menu)
        << c.name;
  }
  EXPECT_BYTES_EQ(file("LOCKED!.CFG"), "x");
}

TEST_F(DialogTest, AnInterruptWhileTheFileWaitsEndsTheProgramThere) {
  std::string blocks;
  for (int i = 0; i < 1000; ++i) blocks += "1\n2\ny\n\n\n";
  const std::string name_question = "\nName of Configuration File: ";
  const std::string sure = "Are you sure you want to add to this file? {Y/N} ";
  const std::string unwritten =
      "zeph: STUCK.CFG: the configuration file could not be written\n";
  const struct {
    const char* name;
    fake_wait where;
    bool reads_wait;  // one byte a read; or an answer file, which fills the
                      // file's buffer before the first wait
    std::string typed;
    std::string screen_end;  // what the screen ends with; the screen's queue
                             // is not written out at an interrupt
    std::string error;
  } cases[] = {
      {"at the open", fake_wait::at_open, true, "2\nSTUCK.CFG\ny\n\n5\n",
       menu + name_question, ""},
      {"at the write before a wait", fake_wait::at_write, true,
       "2\nSTUCK.CFG\ny\n1\n2\ny\n\n\n\n5\n",
       sure + "\nLocal Conference Number (Enter exits): ", unwritten},
      {"at a write of a full buffer", fake_wait::at_write, false,
       "2\nSTUCK.CFG\ny\n" + blocks + "\n5\n", "", unwritten},
      // The input over inside the dialog, the close's last write waits: the
      // interrupt there ends the program by itself, not as the end of the
      // input.
      {"at the last write, after the input ended", fake_wait::at_write, false,
       "2\nSTUCK.CFG\ny\n1\n2\ny\n\n\n", "", unwritten},
  };
  for (const auto& c : cases) {
    fake_files_reset();
    fake_file_waits("STUCK.CFG", c.where);
    fake_console console;
    console.input = c.typed;
    console.reads_wait = c.reads_wait;
    if (c.reads_wait) console.chunks = {1};
    session_result result = run_console(console);
    EXPECT_TRUE(result.by_interrupt) << c.name;
    EXPECT_BYTES_EQ(result.error, c.error) << c.name;
    // Nothing told on the screen, nothing asked after the wait.
    EXPECT_EQ(result.output.find("Error"), std::string::npos) << c.name;
    ASSERT_GE(result.output.size(), c.screen_end.size()) << c.name;
    EXPECT_BYTES_EQ(
        result.output.substr(result.output.size() - c.screen_end.size()),
        c.screen_end)
        << c.name;
  }
}

// A create session that writes every kind of line: each answer, and what the
// file gains from it (nullptr before the file is open).
const char* const sweep_session[][2] = {
    {"1", nullptr},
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
constexpr std::size_t sweep_answers = std::size(sweep_session);

// Returns the typing of the sweep's first count answers.
std::string sweep_typed(std::size_t count) {
  std::string typed;
  for (std::size_t i = 0; i < count; ++i) {
    typed += std::string(sweep_session[i][0]) + "\n";
  }
  return typed;
}

// Returns the file that the sweep's first count answers write.
std::string sweep_file(std::size_t count) {
  std::string lines;
  for (std::size_t i = 0; i < count; ++i) {
    if (sweep_session[i][1] != nullptr) lines += sweep_session[i][1];
  }
  return count < 2 ? "(none)" : lines;
}

// Returns a console that gives the whole sweep and then Exit, one answer a
// read.
fake_console sweep_console() {
  fake_console console;
  console.input = sweep_typed(sweep_answers) + "5\n";
  for (std::size_t i = 0; i < sweep_answers; ++i) {
    console.chunks.push_back(std::string(sweep_session[i][0]).size() + 1);
  }
  console.chunks.push_back(2);
  return console;
}

TEST_F(DialogTest, EndOfInputAfterAnyAnswerKeepsExactlyTheLinesBeforeIt) {
  for (std::size_t cut = 1; cut <= sweep_answers; ++cut) {
    for (const std::string& end : {std::string(""), std::string("\x1a"
                                                                "more\n")}) {
      fake_files_reset();
      session_result result = run_typed(sweep_typed(cut) + end);
      // Only the last answer brings the dialog to its end and the menu back.
      bool complete = cut == sweep_answers;
      EXPECT_EQ(result.status, complete ? 0 : 1) << "cut after " << cut;
      // From the name's answer on, the file is what the Create left.
      const std::string told =
          cut >= 2 ? "zeph: SWEEP.CFG holds an unfinished Create\n" : "";
      EXPECT_BYTES_EQ(result.error, complete ? "" : told + ended_early)
          << "cut after " << cut;
      EXPECT_BYTES_EQ(file("SWEEP.CFG"), sweep_file(cut))
          << "cut after " << cut;
    }
  }
}

TEST_F(DialogTest, AnInterruptTakesNoFurtherAnswerAndKeepsTheLinesBeforeIt) {
  for (std::size_t taken = 0; taken < sweep_answers; ++taken) {
    // Arriving while the read waits, or while it gives the next answer
    // anyway, as when answers keep coming.
    for (bool during_read : {false, true}) {
      fake_files_reset();
      fake_console console = sweep_console();
      console.reads_wait = false;
      int read = static_cast<int>(taken) + 1;
      (during_read ? console.signal_at_read : console.interrupt_at_read) = read;
      session_result result = run_console(console);
      EXPECT_TRUE(result.by_interrupt) << "after " << taken;
      EXPECT_BYTES_EQ(
          result.error,
          taken >= 2 ? "zeph: SWEEP.CFG holds an unfinished Create\n" : "")
          << "after " << taken;
      EXPECT_BYTES_EQ(file("SWEEP.CFG"), sweep_file(taken))
          << "after " << taken;
    }
  }
}

TEST_F(DialogTest, EveryAnsweredLineIsOnDiskWhileTheOperatorIsAwaited) {
  // What the file system holds each time the program waits for a line.
  std::vector<std::string> on_disk;
  std::vector<int> syncs;
  session_watch watch;
  watch.on_wait = [&] {
    on_disk.push_back(file("SWEEP.CFG"));
    syncs.push_back(fake_syncs());
  };
  session_result result = run_program(sweep_console(), watch);
  EXPECT_TRUE(result.returned);
  EXPECT_EQ(result.status, 0);
  ASSERT_EQ(on_disk.size(), sweep_answers + 1);
  for (std::size_t taken = 0; taken < sweep_answers; ++taken) {
    EXPECT_BYTES_EQ(on_disk[taken], sweep_file(taken)) << "after " << taken;
    // Synced as well, whenever the file changed since the last wait: a
    // crash or a power cut now loses none of it. A wait after an answer
    // that wrote nothing syncs nothing.
    if (taken >= 2) {
      bool changed = on_disk[taken] != on_disk[taken - 1];
      EXPECT_EQ(syncs[taken] - syncs[taken - 1], changed ? 1 : 0)
          << "after " << taken;
    }
  }
}

}  // namespace

namespace {

// Runs typed as an answer file, with or without --strict, in a fresh file
// system holding victim.
session_result run_answer_file(const std::string& typed, bool strict) {
  fake_files_reset();
  fake_put_file("victim", "keep");
  fake_console console;
  console.input = typed;
  console.reads_wait = false;
  session_watch watch;
  watch.options.strict = strict;
  session_result result = run_program(console, watch);
  EXPECT_EQ(result.problems, "") << typed;
  return result;
}

TEST(AnswerFileTest, EachRefusalAndFailureNamesItsLineOnStandardError) {
  const std::string create = "1\nA.CFG\n";
  const struct {
    const char* name;
    std::string typed;
    std::string error;
  } cases[] = {
      {"an invalid menu choice", "4\n5\n", "zeph: line 1: Invalid Choice!\n"},
      {"a version other than 2 or 3, asked again without a message",
       create + "4\n3\n", "zeph: line 3: asked again\n"},
      {"a required answer left empty", create + "3\n\nW\n",
       "zeph: line 4: asked again\n"},
      {"a delete name that reads as a number", "3\n12\nnone\nn\n5\n",
       "zeph: line 2: asked again\n"},
      {"an answer too long", "3\n" + std::string(80, 'x') + "\nnone\nn\n5\n",
       "zeph: line 2: Answer too long! At most 79 characters.\n"},
      {"a control character", "3\nab\x1b[D\nnone\nn\n5\n",
       "zeph: line 2: Answer has a control character!\n"},
      {"an invalid yes or no", "3\nnone\nmaybe\nn\n5\n",
       "zeph: line 3: Invalid Response! Press Y or N.\n"},
      {"a failed open, named by the name's line", "1\nmissing/A.CFG\n5\n",
       "zeph: line 2: Error: Can't open file for writing! missing/A.CFG: a "
       "folder of the name does not exist\n"},
      {"a failed delete", "3\nnone\ny\n5\n",
       "zeph: line 3: Error: No such file or directory!\n"},
      {"a tag letter too long",
       create + "3\nW\nQ\nR\n3\ny\nn\ny\n\n\n\nL\nH\n" + std::string(63, 'k') +
           "\n",
       "zeph: line 16: TAG Letter too long! At most 62 characters.\n"},
      {"two in a row", "4\n0\n5\n",
       "zeph: line 1: Invalid Choice!\nzeph: line 2: Invalid Choice!\n"},
  };
  for (const auto& c : cases) {
    session_result result = run_answer_file(c.typed, false);
    // Every answer after it is still taken; the status tells of it.
    EXPECT_BYTES_CONTAIN(result.error, c.error) << c.name;
    EXPECT_EQ(result.status, 1) << c.name;
  }
}

TEST(AnswerFileTest, AnswersThatGoRightLeaveStandardErrorAndTheStatusAlone) {
  session_result result =
      run_answer_file(create_session{}.typed() + "3\nvictim\ny\n5\n", false);
  EXPECT_BYTES_EQ(result.error, "");
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(result.returned);
}

TEST(AnswerFileTest, AtATerminalNothingMoreIsToldAndTheStatusStays) {
  fake_console console;
  console.input = "4\n5\n";
  console.terminal = true;
  session_watch watch;
  watch.options.strict = true;
  session_result result = run_program(console, watch);
  EXPECT_BYTES_EQ(result.error, "");
  EXPECT_EQ(result.status, 0);
  EXPECT_BYTES_EQ(result.output, banner + menu + invalid_choice + menu);
}

TEST(AnswerFileTest, StrictEndsAtTheFirstRefusalBeforeTheNextAnswer) {
  // A Create whose folder is missing: the answers after the name drift onto
  // the menu, whose 3 is Delete, which would take the work directory's
  // answer as the name of the file to delete and the append answer as yes.
  const std::string drifting =
      "1\nmissing/VOXA.CFG\n3\nvictim\ny\nN\nY\n\n\n\n5\n";
  session_result lax = run_answer_file(drifting, false);
  EXPECT_EQ(file("victim"), "(none)") << "without --strict, it is deleted";
  EXPECT_EQ(lax.status, 1);

  session_result strict = run_answer_file(drifting, true);
  EXPECT_EQ(file("victim"), "keep");
  EXPECT_EQ(strict.status, 1);
  EXPECT_FALSE(strict.returned);
  EXPECT_BYTES_EQ(strict.error,
                  "zeph: line 2: Error: Can't open file for writing! "
                  "missing/VOXA.CFG: a folder of the name does not exist\n");
  // Ended at once: no pause, no menu, no later answer.
  EXPECT_BYTES_EQ(strict.output,
                  banner + menu + "\nName of Configuration File: " +
                      "\n\t\aError: Can't open file for writing!\n");
}

TEST(AnswerFileTest, StrictAtAddsConfirmationLeavesNoFileItsOpenMade) {
  session_result result = run_answer_file("2\nNEW.CFG\nmaybe\ny\n", true);
  EXPECT_EQ(result.status, 1);
  EXPECT_BYTES_EQ(
      result.error,
      "zeph: line 3: Invalid Response! Press Y or N.\n"
      "zeph: NEW.CFG was not made (the replay stopped at line 3)\n");
  EXPECT_BYTES_EQ(file("NEW.CFG"), "(none)");
  // One that was there stays as it was.
  fake_files_reset();
  fake_put_file("OLD.CFG", "SYSTEM      = WILDCAT3");
  fake_console console;
  console.input = "2\nOLD.CFG\nmaybe\ny\n";
  console.reads_wait = false;
  session_watch watch;
  watch.options.strict = true;
  EXPECT_EQ(run_program(console, watch).status, 1);
  EXPECT_BYTES_EQ(file("OLD.CFG"), "SYSTEM      = WILDCAT3");
}

TEST(AnswerFileTest, ALabelledLineOutOfStepEndsTheRunStrictOrNot) {
  // A line deleted: REP Directory's answer is gone, so the packer's line
  // comes where it is asked. Bare, the packer's 3 would become REPDIR and
  // every answer after it would drift.
  const std::string labelled =
      "Enter Choice: 1\nName of Configuration File: L.CFG\n"
      "Wildcat! Version # {2 or 3}: 3\nWork Directory: W\n"
      "QWK Directory: Q\nQWK Directory: R\nAppend replies to REP file if "
      "file exists? {Y/N}: Y\n";
  for (bool strict : {false, true}) {
    fake_files_reset();
    session_result result = run_answer_file(labelled, strict);
    EXPECT_EQ(result.status, 1) << strict;
    EXPECT_FALSE(result.returned) << strict;
    // Without --strict, every answer before it is a line of the file; with
    // it, the Create made none.
    EXPECT_BYTES_EQ(result.error,
                    "zeph: line 6: this line answers \"QWK Directory:\", the "
                    "question is \"REP Directory:\"\n" +
                        std::string(strict ? "zeph: L.CFG was not made (the "
                                             "replay stopped at line 6)\n"
                                           : "zeph: L.CFG holds an unfinished "
                                             "Create\n"))
        << strict;
    EXPECT_BYTES_EQ(file("L.CFG"),
                    strict ? "(none)"
                           : "SYSTEM      = WILDCAT3\r\nWORK        = W\r\n"
                             "QWKDIR      = Q\r\n")
        << strict;
  }
}

TEST(AnswerFileTest, StrictLeavesNoFileOfACreateThatStopped) {
  session_result result =
      run_answer_file("1\nS.CFG\n3\nW\nQ\nR\n9\n3\ny\n", true);
  EXPECT_EQ(result.status, 1);
  EXPECT_BYTES_EQ(result.error,
                  "zeph: line 7: Invalid Choice!\n"
                  "zeph: S.CFG was not made (the replay stopped at line 7)\n");
  EXPECT_BYTES_EQ(file("S.CFG"), "(none)");
  EXPECT_BYTES_EQ(file("S.CFG.new.tmp"), "(none)");
  EXPECT_EQ(fake_pauses(), 0);
}

}  // namespace
