#include "dialogs/answers_for_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "config/reader.h"
#include "testing/expect_bytes.h"
#include "testing/file_system_fake.h"
#include "testing/session.h"
#include "testing/sessions.h"

namespace {

// A small generator of its own, so that every run draws the same sessions.
struct draw {
  std::uint32_t state;

  std::uint32_t next(std::uint32_t bound) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % bound;
  }

  // Returns an answer of 1 to longest characters (0 to longest when it may
  // be empty): letters of both cases, digits, spaces, a tab, ", " and code
  // page 437 bytes above 0x7f, each with its line end.
  std::string text(std::size_t longest, bool may_be_empty = false) {
    static const std::string pieces[] = {"a",  "Z",    "7",    " ",    "\t",
                                         ", ", "\x82", "\xae", "\xc3", "\\",
                                         "-",  "+",    "0"};
    std::size_t size =
        next(static_cast<std::uint32_t>(longest)) + (may_be_empty ? 0 : 1);
    if (may_be_empty && next(3) == 0) size = 0;
    std::string result;
    while (result.size() < size) {
      result += pieces[next(sizeof pieces / sizeof *pieces)];
    }
    result.resize(size);
    return result + "\n";
  }

  std::string yes_no() {
    static const char* const answers[] = {"y\n", "Y\n", "n\n", "N\n"};
    return answers[next(4)];
  }

  // Returns the answers of count conference blocks.
  std::string blocks(int count) {
    std::string result;
    for (int i = 0; i < count; ++i) {
      result += next(4) == 0 ? text(12) : std::to_string(next(20)) + "\n";
      result += text(10, true) + yes_no() + text(5, true) + text(8, true);
    }
    return result + "\n";
  }

  // Returns the typing of a random create session.
  std::string create() {
    create_session s;
    s.name = "R.CFG\n";
    s.version = next(2) ? "2\n" : "3\n";
    s.work = text(79);
    s.qwk = text(20);
    s.rep = text(20);
    s.packer = std::to_string(1 + next(5)) + "\n";
    s.append = yes_no();
    s.atfilter = yes_no();
    s.verbose = yes_no();
    s.entries.clear();
    for (int list = 0; list < 3; ++list) {
      for (std::uint32_t n = next(3); n > 0; --n) s.entries += text(30);
      s.entries += "\n";
    }
    s.local = text(30);
    s.hub = text(30);
    // A tag letter and a tagline that fit their line, either maybe empty.
    s.tags = text(6, true) + text(40, true) + text(6, true) + text(40, true);
    s.log = text(30);
    static const char* const limits[] = {
        "0\n", "-5\n", "2048\n",       "abc\n",
        "\n",  "+7\n", "4294967297\n", "-2147483648\n"};
    s.limit = limits[next(8)];
    s.ttag = text(8, true);
    s.conferences = blocks(static_cast<int>(next(4)));
    // The typing without its Exit, so that Adds may follow.
    std::string typed = s.typed();
    return typed.substr(0, typed.size() - 2);
  }

  // Returns the typing of a random add session to R.CFG.
  std::string add() {
    return "2\nR.CFG\ny\n" + blocks(static_cast<int>(next(3)));
  }
};

// Runs typed in the fake file system as it stands, read as encoding says
// (by default as an answer file without a byte-order mark is); returns the
// run.
session_result replay(const std::string& typed,
                      answer_encoding encoding = answer_encoding::detect) {
  fake_console console;
  console.input = typed;
  session_watch watch;
  watch.options.strict = true;
  watch.options.encoding = encoding;
  return run_program(console, watch);
}

TEST(AnswersForFileTest, EveryFileOfTheDialogsChecksCleanAndComesBack) {
  draw d{12345};
  // How many sessions' answers went in UTF-8, as their code page 437 would
  // have read as UTF-8.
  int in_utf8 = 0;
  for (int session = 0; session < 400; ++session) {
    // Create alone or with Adds after it, or Adds alone from no file.
    std::string typed;
    std::uint32_t kind = d.next(4);
    if (kind != 0) typed += d.create();
    for (std::uint32_t adds = kind == 1 ? 0 : d.next(3) + (kind == 0); adds > 0;
         --adds) {
      typed += d.add();
    }
    typed += "5\n";
    std::string what = "session " + std::to_string(session);
    fake_files_reset();
    // Typed in code page 437, so that the files hold what would read as
    // UTF-8 too.
    session_result written = replay(typed, answer_encoding::cp437);
    ASSERT_EQ(written.status, 0) << what << ": " << written.error;
    ASSERT_EQ(written.files.count("R.CFG"), 1u) << what;
    const std::string file = written.files.at("R.CFG");

    // It checks with no error; the only warnings are those of a conference
    // linked twice and of a file of blocks alone.
    config_reading found;
    session_result checked =
        run_call({}, [&] { found = check_config_file("R.CFG"); });
    EXPECT_FALSE(found.errors) << what << ": " << checked.error;
    std::string rest;
    for (std::size_t start = 0; start < checked.error.size();) {
      std::size_t end = checked.error.find('\n', start) + 1;
      std::string line = checked.error.substr(start, end - start);
      if (line.find("already linked at line") == std::string::npos &&
          line.find("conference blocks but no system") == std::string::npos) {
        rest += line;
      }
      start = end;
    }
    EXPECT_EQ(rest, "") << what;

    // Its answers, replayed beside it, write it again.
    int status = -1;
    session_result answered =
        run_call({}, [&] { status = write_answers_for("R.CFG"); });
    ASSERT_EQ(status, 0) << what << ": " << answered.error;
    if (answered.output.rfind("\xef\xbb\xbf", 0) == 0) ++in_utf8;
    fake_files_reset();
    fake_put_file("R.CFG", file);
    session_result again = replay(answered.output);
    EXPECT_EQ(again.status, 0) << what << ": " << again.error;
    EXPECT_BYTES_EQ(again.files.at("R.CFG"), file) << what;
    EXPECT_EQ(again.problems, "") << what;
  }
  EXPECT_GT(in_utf8, 0);
}

TEST(AnswersForFileTest, TheAnswersOfEachKindOfFile) {
  struct answers_case {
    const char* what;
    const char* name;
    std::string content;
    std::string answers;
  };
  const answers_case cases[] = {
      {"the typical create session", "EXAMPLE.CFG", example_file,
       "1\nEXAMPLE.CFG\n3\nC:\\MAIL\\WORK\nC:\\MAIL\\IN\nC:\\MAIL\\OUT\n3\n"
       "Y\nN\nY\n\n\n\nLocal Operator\nHub Operator\n\n\n\n\n"
       "C:\\MAIL\\MAIL.LOG\n0\n\n1\n12\nN\n\n1\n\n5\n"},
      {"lists, tag lines and a tag letter", "T.CFG",
       "SYSTEM      = WILDCAT2\r\nWORK        = w\r\nQWKDIR      = q\r\n"
       "REPDIR      = r\r\nPACKER      = PKZIP -es ! , PKUNZIP -o !\r\n"
       "APPEND      = N\r\nATFILTER    = N\r\nVERBOSE     = N\r\n"
       "PRIVNAME    = p1\r\nPRIVNAME    = p2\r\nLOCSYSOP    = l\r\n"
       "HUBSYSOP    = h\r\nEXPORTTAG   = AB, Via, the Hub\r\n"
       "LOGFILE     = f\r\nATTLIMIT    = -5\r\nTTAG        = Y\r\n"
       "\r\nCONF        = 7\r\nHUBNUM      = \r\nPRIVATE     = Y\r\n"
       "TAG         = Q\r\nNEXTMSG     = 250\r\n",
       "1\nT.CFG\n2\nw\nq\nr\n1\nN\nN\nN\n\np1\np2\n\n\nl\nh\n\n\nAB\n"
       "Via, the Hub\nf\n-5\nY\n7\n\nY\nQ\n250\n\n5\n"},
      {"a tagline alone that holds ', '", "U.CFG",
       "SYSTEM      = WILDCAT3\r\nWORK        = w\r\nQWKDIR      = q\r\n"
       "REPDIR      = r\r\nPACKER      = PKPAK -a ! , PKUNPAK -r !\r\n"
       "APPEND      = Y\r\nATFILTER    = Y\r\nVERBOSE     = Y\r\n"
       "TCAN        = t\r\nLOCSYSOP    = l\r\nHUBSYSOP    = h\r\n"
       "IMPORTTAG   = via, the Hub\r\nLOGFILE     = f\r\n"
       "ATTLIMIT    = 0\r\n",
       "1\nU.CFG\n3\nw\nq\nr\n5\nY\nY\nY\nt\n\n\n\nl\nh\n\nvia, the Hub\n"
       "\n\nf\n0\n\n\n5\n"},
      {"blocks alone", "B.CFG",
       "\r\nCONF        = 1\r\nHUBNUM      = 2\r\nPRIVATE     = N\r\n"
       "NEXTMSG     = 1\r\n",
       "3\nB.CFG\nY\n2\nB.CFG\nY\n1\n2\nN\n\n1\n\n5\n"},
      {"the empty file", "E.CFG", "", "3\nE.CFG\nY\n2\nE.CFG\nY\n\n5\n"},
      {"code page 437 that reads as code page 437", "C.CFG",
       "\r\nCONF        = \x82\xc3\xae\r\nHUBNUM      = \r\n"
       "PRIVATE     = N\r\nNEXTMSG     = 1\r\n",
       "3\nC.CFG\nY\n2\nC.CFG\nY\n\x82\xc3\xae\n\nN\n\n1\n\n5\n"},
      {"code page 437 that would read as UTF-8", "C.CFG",
       "\r\nCONF        = \xc3\xae\x82\r\nHUBNUM      = \r\n"
       "PRIVATE     = N\r\nNEXTMSG     = 1\r\n",
       "\xef\xbb\xbf"
       "3\nC.CFG\nY\n2\nC.CFG\nY\n\u251c\u00ab\u00e9\n\nN\n\n1\n\n5\n"},
  };
  for (const answers_case& c : cases) {
    fake_files_reset();
    fake_put_file(c.name, c.content);
    int status = -1;
    session_result run =
        run_call({}, [&] { status = write_answers_for(c.name); });
    EXPECT_EQ(status, 0) << c.what << ": " << run.error;
    EXPECT_BYTES_EQ(run.output, c.answers) << c.what;
    // And they write the file again.
    session_result again = replay(run.output);
    EXPECT_EQ(again.status, 0) << c.what << ": " << again.error;
    EXPECT_BYTES_EQ(again.files.at(c.name), c.content) << c.what;
  }
}

TEST(AnswersForFileTest, ANameIsRefusedOnlyWhereItCannotBeTyped) {
  const std::string blocks =
      "\r\nCONF        = 1\r\nHUBNUM      = 2\r\nPRIVATE     = N\r\n"
      "NEXTMSG     = 1\r\n";
  // Blocks whose bytes would read as UTF-8, so that the answers would
  // start with a byte-order mark.
  const std::string utf8_blocks =
      "\r\nCONF        = \xc3\xae\x82\r\nHUBNUM      = \r\n"
      "PRIVATE     = N\r\nNEXTMSG     = 1\r\n";
  const std::string longest =
      ": the name cannot be typed as an answer: at most 79 characters, with "
      "no control character\n";
  const std::string for_delete =
      ": the name cannot be typed as an answer: Delete takes a name that "
      "reads as a number behind ./, in at most 79 characters\n";
  const std::string letters(79, 'A');
  const std::string digits = "1" + std::string(78, 'A');
  const std::string digits_77 = digits.substr(0, 77);
  const std::string digits_78 = digits.substr(0, 78);
  const struct {
    const char* what;
    std::string name;
    std::string content;
    std::string answers_start;  // "" for a refusal
    std::string refusal;
  } cases[] = {
      {"79 characters for Create", letters, example_file,
       "1\n" + letters + "\n3\n", ""},
      {"79 characters for Delete", letters, blocks,
       "3\n" + letters + "\nY\n2\n", ""},
      {"80 characters", letters + "A", example_file, "", longest},
      {"a control character", "A\x1b.CFG", example_file, "", longest},
      // Only Delete takes a number behind "./".
      {"79 from a digit for Create", digits, example_file,
       "1\n" + digits + "\n3\n", ""},
      {"77 from a digit for Delete", digits_77, blocks,
       "3\n./" + digits_77 + "\nY\n2\n" + digits_77 + "\nY\n", ""},
      {"78 from a digit for Delete", digits_78, blocks, "", for_delete},
      {"78 from a digit for Delete, empty", digits_78, "", "", for_delete},
      {"78 from a digit for Delete, in UTF-8", digits_78, utf8_blocks, "",
       for_delete},
  };
  for (const auto& c : cases) {
    fake_files_reset();
    fake_put_file(c.name, c.content);
    int status = -1;
    session_result run =
        run_call({}, [&] { status = write_answers_for(c.name.c_str()); });
    if (c.answers_start.empty()) {
      EXPECT_EQ(status, 1) << c.what;
      EXPECT_EQ(run.output, "") << c.what;
      // After the warning of a file of blocks alone.
      const std::string told = "zeph: " + c.name + c.refusal;
      ASSERT_GE(run.error.size(), told.size()) << c.what;
      EXPECT_EQ(run.error.substr(run.error.size() - told.size()), told)
          << c.what;
      continue;
    }
    EXPECT_EQ(status, 0) << c.what << ": " << run.error;
    EXPECT_EQ(run.output.rfind(c.answers_start, 0), 0u) << c.what;
    // The fake file system tells "./N" from N, as no system does.
    if (c.answers_start.find("./") != std::string::npos) continue;
    session_result again = replay(run.output);
    EXPECT_EQ(again.status, 0) << c.what << ": " << again.error;
    EXPECT_BYTES_EQ(again.files.at(c.name), c.content) << c.what;
  }
}

TEST(AnswersForFileTest, NothingIsWrittenForAFileWithAnError) {
  fake_files_reset();
  fake_put_file("BAD.CFG", example_file + "\r\nCONF        = 2\r\n");
  int status = -1;
  session_result run =
      run_call({}, [&] { status = write_answers_for("BAD.CFG"); });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.error, "BAD.CFG:19: error: expected HUBNUM after CONF\n");
}

}  // namespace
