#include "dialogs/answers_for_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "config/reader.h"
#include "dialogs/questions.h"
#include "testing/expect_bytes.h"
#include "testing/file_system_fake.h"
#include "testing/session.h"
#include "testing/sessions.h"
#include "testing/utf16.h"
#include "text/code_page.h"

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

  // Returns the typing of a random create session of the file name.
  std::string create(const std::string& name) {
    create_session s;
    s.name = name + "\n";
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

  // Returns the typing of a random add session to the file name.
  std::string add(const std::string& name) {
    return "2\n" + name + "\ny\n" + blocks(static_cast<int>(next(3)));
  }
};

const char* rules_name(fake_rules rules) {
  return rules == fake_rules::posix ? "POSIX" : "Windows";
}

// Runs typed in the fake file system as it stands, read as encoding says
// (by default as an answer file without a byte-order mark is); returns the
// run.
session_result replay(const std::string& typed,
                      answer_encoding encoding = answer_encoding::detect) {
  fake_console console;
  console.reads_wait = false;
  console.input = typed;
  session_watch watch;
  watch.options.strict = true;
  watch.options.encoding = encoding;
  return run_program(console, watch);
}

// Returns the UTF-16LE text after a byte-order mark, with CR LF line ends,
// that PowerShell writes of UTF-8 answers after a byte-order mark.
std::string as_powershell_writes(const std::string& answers) {
  std::string text = answers.substr(3);
  for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos;
       at += 2) {
    if (at == 0 || text[at - 1] != '\r') text.insert(at++, "\r");
  }
  return "\xff\xfe" + utf16_of(text, true);
}

TEST(AnswersForFileTest, EveryFileOfTheDialogsChecksCleanAndComesBack) {
  draw d{12345};
  // Names of each kind: ASCII; code page 437 whose bytes are no UTF-8; and
  // code page 437 whose bytes are UTF-8, which names the same file on POSIX
  // whether the answers hold its text or its bytes.
  const std::string names[] = {"R.CFG", "R\x81.CFG", "\xc3\xa9.CFG"};
  for (int session = 0; session < 400; ++session) {
    const fake_rules rules =
        session % 2 == 0 ? fake_rules::windows : fake_rules::posix;
    const std::string& name = names[d.next(3)];
    // Create alone or with Adds after it, or Adds alone from no file.
    std::string typed;
    std::uint32_t kind = d.next(4);
    if (kind != 0) typed += d.create(name);
    for (std::uint32_t adds = kind == 1 ? 0 : d.next(3) + (kind == 0); adds > 0;
         --adds) {
      typed += d.add(name);
    }
    typed += "5\n";
    std::string what = "session " + std::to_string(session) + ", " +
                       rules_name(rules) + "'s rules";
    fake_files_reset();
    fake_follow_rules(rules);
    // Typed in code page 437, so that the files hold what would read as
    // UTF-8 too.
    session_result written = replay(typed, answer_encoding::cp437);
    ASSERT_EQ(written.status, 0) << what << ": " << written.error;
    ASSERT_EQ(written.files.count(name), 1u) << what;
    const std::string file = written.files.at(name);

    // It checks with no error; the only warnings are those of a conference
    // linked twice, of a file of blocks alone, and of the random answers
    // that look like slips (a tab in a path, bytes that read as UTF-8).
    config_reading found;
    session_result checked =
        run_call({}, [&] { found = check_config_file(name.c_str()); });
    EXPECT_FALSE(found.errors) << what << ": " << checked.error;
    std::string rest;
    for (std::size_t start = 0; start < checked.error.size();) {
      std::size_t end = checked.error.find('\n', start) + 1;
      std::string line = checked.error.substr(start, end - start);
      if (line.find("already linked at line") == std::string::npos &&
          line.find("conference blocks but no system") == std::string::npos &&
          line.find(" holds a tab, ") == std::string::npos &&
          line.find(" looks like UTF-8, ") == std::string::npos) {
        rest += line;
      }
      start = end;
    }
    EXPECT_EQ(rest, "") << what;

    // Its labelled answers, replayed beside it, write it again; on Windows
    // also as PowerShell saves them.
    int status = -1;
    session_result answered =
        run_call({}, [&] { status = write_answers_for(name.c_str()); });
    ASSERT_EQ(status, 0) << what << ": " << answered.error;
    // On Windows UTF-8 after a mark, with CR LF; on POSIX the name's own
    // bytes, in UTF-8 or code page 437 as the name is, with LF.
    std::vector<std::string> replays = {answered.output};
    std::string name_line = name + "\n";
    if (rules == fake_rules::windows) {
      EXPECT_EQ(answered.output.rfind("\xef\xbb\xbf", 0), 0u) << what;
      std::string utf8(3 * name.size(), '\0');
      utf8.resize(encode_utf8(name.data(), name.size(), &utf8[0]));
      name_line = utf8 + "\r\n";
      replays.push_back(as_powershell_writes(answered.output));
    } else {
      EXPECT_NE(answered.output.rfind("\xef\xbb\xbf", 0), 0u) << what;
    }
    EXPECT_NE(answered.output.find(name_line), std::string::npos) << what;
    for (const std::string& answers : replays) {
      fake_files_reset();
      fake_follow_rules(rules);
      fake_put_file(name, file);
      session_result again = replay(answers);
      EXPECT_EQ(again.status, 0) << what << ": " << again.error;
      EXPECT_BYTES_EQ(again.files.at(name), file) << what;
      EXPECT_EQ(again.problems, "") << what;
    }
  }
}

// Returns answers with the label of each line's question taken off, or a
// line "{no label}" where a line carries none; without a byte-order mark
// and with LF line ends.
std::string without_labels(std::string answers) {
  if (answers.rfind("\xef\xbb\xbf", 0) == 0) answers.erase(0, 3);
  answers.erase(std::remove(answers.begin(), answers.end(), '\r'),
                answers.end());
  std::string result;
  for (std::size_t start = 0; start < answers.size();) {
    std::size_t end = answers.find('\n', start);
    if (end == std::string::npos) end = answers.size() - 1;
    std::string line = answers.substr(start, end + 1 - start);
    std::size_t longest = 0;
    for (std::size_t i = 0; i < question_count; ++i) {
      std::string_view label = label_of(static_cast<question>(i));
      if (label.size() > longest && line.compare(0, label.size(), label) == 0) {
        longest = label.size();
      }
    }
    result += longest == 0 ? "{no label}\n" : line.substr(longest);
    start = end + 1;
  }
  return result;
}

TEST(AnswersForFileTest, TheAnswersOfEachKindOfFile) {
  struct answers_case {
    const char* what;
    const char* name;
    std::string content;
    std::string answers;  // without their labels
    // Whether standard error says that the answers delete the file's lines,
    // with no backup of them.
    bool deleting;
  };
  const answers_case cases[] = {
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
       "Via, the Hub\nf\n-5\nY\n7\n\nY\nQ\n250\n\n5\n",
       false},
      {"a tagline alone that holds ', '", "U.CFG",
       "SYSTEM      = WILDCAT3\r\nWORK        = w\r\nQWKDIR      = q\r\n"
       "REPDIR      = r\r\nPACKER      = PKPAK -a ! , PKUNPAK -r !\r\n"
       "APPEND      = Y\r\nATFILTER    = Y\r\nVERBOSE     = Y\r\n"
       "TCAN        = t\r\nLOCSYSOP    = l\r\nHUBSYSOP    = h\r\n"
       "IMPORTTAG   = via, the Hub\r\nLOGFILE     = f\r\n"
       "ATTLIMIT    = 0\r\n",
       "1\nU.CFG\n3\nw\nq\nr\n5\nY\nY\nY\nt\n\n\n\nl\nh\n\nvia, the Hub\n"
       "\n\nf\n0\n\n\n5\n",
       false},
      {"blocks alone", "B.CFG",
       "\r\nCONF        = 1\r\nHUBNUM      = 2\r\nPRIVATE     = N\r\n"
       "NEXTMSG     = 1\r\n",
       "3\nB.CFG\nY\n2\nB.CFG\nY\n1\n2\nN\n\n1\n\n5\n", true},
      {"the empty file", "E.CFG", "", "3\nE.CFG\nY\n2\nE.CFG\nY\n\n5\n", false},
      {"code page 437 beyond ASCII", "C.CFG",
       "\r\nCONF        = \xc3\xae\x82\r\nHUBNUM      = \r\n"
       "PRIVATE     = N\r\nNEXTMSG     = 1\r\n",
       "3\nC.CFG\nY\n2\nC.CFG\nY\n\u251c\u00ab\u00e9\n\nN\n\n1\n\n5\n", true},
  };
  for (const answers_case& c : cases) {
    for (fake_rules rules : {fake_rules::posix, fake_rules::windows}) {
      const std::string what = c.what + std::string(", ") + rules_name(rules);
      fake_files_reset();
      fake_follow_rules(rules);
      fake_put_file(c.name, c.content);
      int status = -1;
      session_result run =
          run_call({}, [&] { status = write_answers_for(c.name); });
      EXPECT_EQ(status, 0) << what << ": " << run.error;
      EXPECT_BYTES_EQ(without_labels(run.output), c.answers) << what;
      EXPECT_EQ(run.error.find(std::string("zeph: ") + c.name +
                               ": its answers delete the file before Add "
                               "writes it again, and keep no backup of it: "
                               "copy it first\n") != std::string::npos,
                c.deleting)
          << what << ": " << run.error;
      // And they write the file again, each line the answer to its
      // question.
      session_result again = replay(run.output);
      EXPECT_EQ(again.status, 0) << what << ": " << again.error;
      EXPECT_BYTES_EQ(again.files.at(c.name), c.content) << what;
    }
  }
}

// Returns the lines, each ended by line_end.
std::string lines_of(std::initializer_list<std::string> lines,
                     const std::string& line_end) {
  std::string result;
  for (const std::string& line : lines) result += line + line_end;
  return result;
}

TEST(AnswersForFileTest, EachLineAnswersItsQuestionBehindItsLabel) {
  fake_files_reset();
  fake_follow_rules(fake_rules::posix);
  fake_put_file("EXAMPLE.CFG", example_file);
  int status = -1;
  session_result run =
      run_call({}, [&] { status = write_answers_for("EXAMPLE.CFG"); });
  EXPECT_EQ(status, 0) << run.error;
  const std::string packer =
      "Packer/Unpacker {1-ZIP 1.10 2-ZIP 2.x 3-ARJ 4-LZH 5-PAK}: 3";
  const std::string append =
      "Append replies to REP file if file exists? {Y/N}: Y";
  EXPECT_BYTES_EQ(run.output,
                  lines_of({"Enter Choice: 1",
                            "Name of Configuration File: EXAMPLE.CFG",
                            "Wildcat! Version # {2 or 3}: 3",
                            "Work Directory: C:\\MAIL\\WORK",
                            "QWK Directory: C:\\MAIL\\IN",
                            "REP Directory: C:\\MAIL\\OUT",
                            packer,
                            append,
                            "ATFilter? {Y/N}: N",
                            "Verbose? {Y/N}: Y",
                            "TCAN: ",
                            "Private Name: ",
                            "Translate: ",
                            "Local SysOp: Local Operator",
                            "Hub SysOp: Hub Operator",
                            "Import TAG Letter: ",
                            "Import Tagline: ",
                            "Export TAG Letter: ",
                            "Export Tagline: ",
                            "Log File: C:\\MAIL\\MAIL.LOG",
                            "File Attachment Size Limit in Bytes: 0",
                            "TTAG {Y or N or Enter alone to skip}: ",
                            "Local Conference Number (Enter exits): 1",
                            "Hub Conference Number: 12",
                            "Allow private messages? {Y/N}: N",
                            "Conference TAG Letter: ",
                            "NextMsg Number (Default 1): 1",
                            "Local Conference Number (Enter exits): ",
                            "Enter Choice: 5"},
                           "\n"));
}

TEST(AnswersForFileTest, TheAnswersAreWrittenAsTheSystemsEditorsKeepThem) {
  const std::string blocks =
      "\r\nCONF        = \x82\r\nHUBNUM      = \r\nPRIVATE     = N\r\n"
      "NEXTMSG     = 1\r\n";
  // The lines of the answers for name (as they hold it) and the CONF value.
  auto answers = [](const std::string& name, const std::string& conf,
                    const std::string& line_end) {
    return lines_of(
        {"Enter Choice: 3", "Name of Configuration file to DELETE: " + name,
         "Are you sure you want to DELETE this file? Y", "Enter Choice: 2",
         "Name of Configuration File: " + name,
         "Are you sure you want to add to this file? {Y/N} Y",
         "Local Conference Number (Enter exits): " + conf,
         "Hub Conference Number: ", "Allow private messages? {Y/N}: N",
         "Conference TAG Letter: ", "NextMsg Number (Default 1): 1",
         "Local Conference Number (Enter exits): ", "Enter Choice: 5"},
        line_end);
  };
  const struct {
    const char* what;
    fake_rules rules;
    bool to_terminal;
    std::string name;
    std::string answers;
  } cases[] = {
      {"Windows: UTF-8 after a mark, CR LF", fake_rules::windows, false,
       "B.CFG", "\xef\xbb\xbf" + answers("B.CFG", "\u00e9", "\r\n")},
      {"Windows: a name beyond ASCII in UTF-8 too", fake_rules::windows, false,
       "B\x81.CFG", "\xef\xbb\xbf" + answers("B\u00fc.CFG", "\u00e9", "\r\n")},
      {"Windows: the console's text", fake_rules::windows, true, "B.CFG",
       answers("B.CFG", "\x82", "\n")},
      {"POSIX: UTF-8 without a mark", fake_rules::posix, false, "B.CFG",
       answers("B.CFG", "\u00e9", "\n")},
      {"POSIX: a name in UTF-8 as it is", fake_rules::posix, false,
       "\xc3\xa9.CFG", answers("\xc3\xa9.CFG", "\u00e9", "\n")},
      {"POSIX: code page 437 for a name that is no UTF-8", fake_rules::posix,
       false, "B\x81.CFG", answers("B\x81.CFG", "\x82", "\n")},
  };
  for (const auto& c : cases) {
    fake_files_reset();
    fake_follow_rules(c.rules);
    fake_put_file(c.name, blocks);
    fake_console console;
    console.screen_terminal = c.to_terminal;
    int status = -1;
    session_result run =
        run_call(console, [&] { status = write_answers_for(c.name.c_str()); });
    EXPECT_EQ(status, 0) << c.what << ": " << run.error;
    EXPECT_BYTES_EQ(run.output, c.answers) << c.what;
    fake_files_reset();
    fake_follow_rules(c.rules);
    fake_put_file(c.name, "something else");
    session_result again = replay(run.output);
    EXPECT_EQ(again.status, 0) << c.what << ": " << again.error;
    EXPECT_BYTES_EQ(again.files.at(c.name), blocks) << c.what;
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
    // Windows' rules write a byte-order mark, which a refusal must not.
    fake_files_reset();
    fake_follow_rules(fake_rules::windows);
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
    EXPECT_EQ(without_labels(run.output).rfind(c.answers_start, 0), 0u)
        << c.what;
    // The fake file system tells "./N" from N, as no system does.
    if (c.answers_start.find("./") != std::string::npos) continue;
    session_result again = replay(run.output);
    EXPECT_EQ(again.status, 0) << c.what << ": " << again.error;
    EXPECT_BYTES_EQ(again.files.at(c.name), c.content) << c.what;
  }
}

TEST(AnswersForFileTest, AnswersCutAnywhereAreRefused) {
  // As a pipe is left when the file changed between --answers' reads: the
  // answers so far, cut at any byte.
  const std::string old_file = "SYSTEM      = WILDCAT2\r\n";
  for (fake_rules rules : {fake_rules::windows, fake_rules::posix}) {
    fake_files_reset();
    fake_follow_rules(rules);
    fake_put_file("EXAMPLE.CFG", example_file);
    int status = -1;
    session_result run =
        run_call({}, [&] { status = write_answers_for("EXAMPLE.CFG"); });
    ASSERT_EQ(status, 0) << run.error;
    // A byte-order mark alone answers nothing, and changes nothing.
    const std::size_t first = rules == fake_rules::windows ? 4 : 1;
    // Once Create has all its answers, only the Exit is missing: the file
    // is the whole new one, and the cut is still told.
    const std::size_t exit_line = run.output.rfind("Enter Choice: 5");
    for (std::size_t cut = first; cut < run.output.size(); ++cut) {
      const std::string what = rules_name(rules) + std::string(", cut after ") +
                               std::to_string(cut) + " bytes";
      fake_files_reset();
      fake_follow_rules(rules);
      fake_put_file("EXAMPLE.CFG", old_file);
      session_result again = replay(run.output.substr(0, cut));
      EXPECT_EQ(again.status, 1) << what;
      EXPECT_BYTES_EQ(again.files.at("EXAMPLE.CFG"),
                      cut < exit_line ? old_file : example_file)
          << what;
    }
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
  EXPECT_EQ(
      run.error,
      "BAD.CFG:19: error: the file ends inside a conference block; the first "
      "key missing is HUBNUM\n");
}

TEST(AnswersForFileTest,
     TheAnswersOfAFileThatChangedBetweenItsReadsAreTakenBack) {
  // More answers than the screen queues, so that some went out before the
  // change showed, at the file's end.
  std::string content = example_file;
  for (int block = 2; block < 3000; ++block) {
    content += "\r\nCONF        = " + std::to_string(block) +
               "\r\nHUBNUM      = 1\r\nPRIVATE     = N\r\nNEXTMSG     = 1\r\n";
  }
  std::string changed = content;
  changed[changed.rfind("= 1")] = '2';
  fake_files_reset();
  fake_put_file("BIG.CFG", content);
  session_result whole = run_call({}, [&] { write_answers_for("BIG.CFG"); });
  ASSERT_GT(whole.output.size(), std::size_t{1} << 17);
  for (bool to_file : {true, false}) {
    fake_files_reset();
    fake_put_file("BIG.CFG", content);
    fake_on_rewind([&](const std::string& name) {
      fake_change_file_unseen(name, changed);
    });
    fake_console console;
    console.output_is_file = to_file;
    int status = -1;
    session_result run =
        run_call(console, [&] { status = write_answers_for("BIG.CFG"); });
    const char* what = to_file ? "to a file" : "to a pipe";
    EXPECT_EQ(status, 1) << what;
    EXPECT_EQ(run.error, "zeph: BIG.CFG: changed while it was read\n") << what;
    if (to_file) {
      EXPECT_EQ(run.output, "") << what;
    } else {
      // What went out stays, cut where the queue last went out; what it held
      // then, the last block's answers among it, is dropped.
      EXPECT_FALSE(run.output.empty()) << what;
      EXPECT_EQ(run.output.find("2999"), std::string::npos) << what;
      EXPECT_LT(run.output.size(), whole.output.size()) << what;
      EXPECT_EQ(whole.output.compare(0, run.output.size(), run.output), 0)
          << what;
    }
  }
}

TEST(AnswersForFileTest, AnswersThatStandardOutputCouldNotTakeAreAFailure) {
  // A disk that fills after 100 bytes of the answers: a part of them is no
  // answer file, and a replay would take it for all of them.
  for (bool to_file : {true, false}) {
    fake_files_reset();
    fake_put_file("VOXA.CFG", example_file);
    fake_console console;
    console.output_is_file = to_file;
    console.output_room = 100;
    int status = -1;
    session_result run =
        run_call(console, [&] { status = write_answers_for("VOXA.CFG"); });
    const char* what = to_file ? "to a file" : "to a pipe";
    EXPECT_EQ(status, 1) << what;
    EXPECT_EQ(run.error, "zeph: write error: No space left on device\n")
        << what;
    // A file is cut back to nothing; a pipe keeps what went out.
    EXPECT_EQ(run.output.size(), to_file ? 0u : 100u) << what;
  }
}

TEST(AnswersForFileTest, AnswersIntoTheFileItselfAreRefusedAndItIsKept) {
  // zeph --answers VOXA.CFG >> VOXA.CFG: the answers would go after the
  // board's lines, as the file's own lines.
  fake_files_reset();
  fake_put_file("VOXA.CFG", example_file);
  fake_standard_output_is("VOXA.CFG");
  fake_console console;
  console.output_is_file = true;
  int status = -1;
  session_result run =
      run_call(console, [&] { status = write_answers_for("VOXA.CFG"); });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.error,
            "zeph: VOXA.CFG: standard output is this file: write the answers "
            "to another, as in 'zeph --answers VOXA.CFG > voxa.txt'\n");
  EXPECT_EQ(fake_files().at("VOXA.CFG"), example_file);
}

}  // namespace
