/*
 * Runs check_config_file over files held in memory by the fake file system and compares what it
 * tells on standard error, byte for byte in most tests, with what the format calls for. The tests
 * start from full_lines, which the first test requires to check clean, so that a diagnostic in a
 * later test comes from the one change made to it. The tables name lines of full_lines by their
 * place in it, so a line added or taken there moves the entries after it. Most files are checked
 * once for each of read_sizes, since the result may not depend on where a read cuts the file.
 */
#include "config/reader.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "testing/file_system_fake.h"
#include "testing/session.h"

namespace {

// A file with every key: lists, both tag lines, TTAG and two blocks, one
// with a TAG line.
const std::vector<std::string> full_lines = {
    "SYSTEM      = WILDCAT2",                 // 1
    "WORK        = C:\\WORK",                 // 2
    "QWKDIR      = C:\\IN",                   // 3
    "REPDIR      = C:\\OUT",                  // 4
    "PACKER      = LHA a -m ! , LHA e -m !",  // 5
    "APPEND      = N",                        // 6
    "ATFILTER    = Y",                        // 7
    "VERBOSE     = N",                        // 8
    "TCAN        = one",                      // 9
    "TCAN        = two",                      // 10
    "PRIVNAME    = Private Person",           // 11
    "TRANSLATE   = tr",                       // 12
    "LOCSYSOP    = Local Operator",           // 13
    "HUBSYSOP    = Hub Operator",             // 14
    "IMPORTTAG   = A, Via the Hub",           // 15
    "EXPORTTAG   = Back to the Hub",          // 16
    "LOGFILE     = C:\\MAIL.LOG",             // 17
    "ATTLIMIT    = -2147483648",              // 18
    "TTAG        = MAYBE",                    // 19
    "",                                       // 20
    "CONF        = 101",                      // 21
    "HUBNUM      = ",                         // 22
    "PRIVATE     = Y",                        // 23
    "TAG         = B",                        // 24
    "NEXTMSG     = 1",                        // 25
    "",                                       // 26
    "CONF        = abc",                      // 27
    "HUBNUM      = 12",                       // 28
    "PRIVATE     = N",                        // 29
    "NEXTMSG     = 250",                      // 30
};

// Ends each line with CR LF, the last one too, so that entry N of the list, counted from 1, is
// line N of the file. An empty entry becomes a bare CR LF, the empty line that goes before a
// conference block. A test that needs another line end cuts or appends bytes on the result.
std::string joined(const std::vector<std::string>& lines) {
  std::string file;
  for (const std::string& line : lines) file += line + "\r\n";
  return file;
}

// Checks content as the file NAME.CFG, each read of it taking at most
// read_size bytes. Returns the run, with what was found in *found.
session_result check(const std::string& content, config_reading* found,
                     std::size_t read_size = static_cast<std::size_t>(-1)) {
  // The fakes are set up anew for each check, in this order: cleared, then given the one file,
  // then the read size. The default size, the largest std::size_t, sets no limit that a file here
  // could reach.
  fake_files_reset();
  fake_put_file("NAME.CFG", content);
  fake_set_read_size(read_size);
  // The call writes *found from inside run_call, which gathers the output of the same run, so a
  // caller looks at *found only after check returns.
  return run_call({}, [&] { *found = check_config_file("NAME.CFG"); });
}

// The read sizes that cut lines, line ends and keys everywhere, and none.
const std::size_t read_sizes[] = {1, 2, 3, 7, 64, static_cast<std::size_t>(-1)};

TEST(ConfigReaderTest, FilesThatTheDialogsWriteCheckClean) {
  // A block to be appended to a file that ends with a whole line: it brings its own empty line in
  // front. Its CONF value differs from the 101 and abc of full_lines, since a conference linked
  // twice is warned of and the file would no longer check clean.
  const std::string blocks =
      "\r\nCONF        = 1\r\nHUBNUM      = 12\r\nPRIVATE     = N\r\n"
      "NEXTMSG     = 1\r\n";
  struct sound_case {
    const char* what;
    std::string content;
  };
  const sound_case cases[] = {
      {"the full file", joined(full_lines)},
      {"the empty file", ""},
      {"a system section alone",
       joined({full_lines.begin(), full_lines.begin() + 19})},
      {"a system section and blocks added later",
       joined(full_lines) + blocks + "\r\nCONF        = 2" + blocks.substr(17)},
  };
  for (const sound_case& c : cases) {
    // A read of 1 byte parts each CR from its LF and each key from its value, so what the reader
    // must carry from one read to the next is tried at each place of the file.
    for (std::size_t size : read_sizes) {
      config_reading found;
      session_result run = check(c.content, &found, size);
      // Warnings count as failures here too: what the dialogs write must pass with nothing told,
      // not only without errors.
      EXPECT_FALSE(found.errors || found.warnings || found.unreadable)
          << c.what << ", reads of " << size;
      EXPECT_EQ(run.error, "") << c.what << ", reads of " << size;
      EXPECT_EQ(run.output, "") << c.what;
      EXPECT_EQ(run.problems, "") << c.what;
    }
  }
}

// A change of one line of full_lines, and the first error it must give.
struct change_case {
  std::size_t line;         // the line changed, from 1
  std::string replacement;  // its new text
  // Looked for anywhere in the first diagnostic, so an entry gives just the words that tell its
  // problem from others, such as "not '-0'". The file name, the line and 'error: ' are checked
  // apart from it.
  const char* told;         // what the diagnostic says
  // Left out by the entries that replace a line. Those that remove one end with the constant of
  // the same name below, and their replacement is not used.
  bool removed = false;     // true: the line is removed instead
};

// Marks a case whose line is removed.
constexpr bool removed = true;

// The limits are tried one step past what is accepted: full_lines holds ATTLIMIT -2147483648, and
// here -2147483649 and 2147483648 are refused. IMPORTTAG is measured as a whole line, 14 bytes of
// key and '= ' with 66 of value making 80, while WORK is measured by its value alone, here 80
// digits. The entry with a zero byte gives its length, 18 (14, then 'C:\' and the zero), because a
// string built from the literal alone would stop before that byte.
const change_case changes[] = {
    // Keys.
    {2, "WROK        = C:\\WORK", "error: unknown key 'WROK'"},
    {2, "work        = C:\\WORK", "error: unknown key 'work'"},
    {2, "WORK       = C:\\WORK", "WORK is not padded with spaces to 12"},
    {2, "WORK        =C:\\WORK", "WORK is not padded with spaces to 12"},
    {2, " WORK       = C:\\WORK", "expected a key at the start"},
    {2, "SYSTEM      = WILDCAT2", "SYSTEM repeated; first at line 1"},
    {16, "IMPORTTAG   = Back", "IMPORTTAG repeated; first at line 15"},
    {13, "TCAN        = late", "TCAN out of order: it goes before TRANSLATE"},
    {1, "", "expected SYSTEM first", removed},
    {3, "", "expected QWKDIR after WORK", removed},
    {13, "", "expected LOCSYSOP after TRANSLATE", removed},
    {18, "", "expected ATTLIMIT after LOGFILE", removed},
    {22, "", "expected HUBNUM after CONF", removed},
    {23, "HUBNUM      = 12", "HUBNUM repeated in the block; first at line 22"},
    {25, "TAG         = C", "TAG repeated in the block"},
    {20, "HUBNUM      = 1", "HUBNUM outside a conference block"},
    {27, "TCAN        = x", "expected CONF after the empty line, not TCAN"},
    {26, "TCAN        = x", "TCAN is a key of the system section"},
    {26, "", "CONF without the empty line before it", removed},
    {20, "", "CONF without the empty line before it", removed},
    {21, "", "expected CONF after the empty line, not another empty line"},
    // Values.
    {1, "SYSTEM      = WILDCAT4",
     "SYSTEM is WILDCAT2 or WILDCAT3, not "
     "'WILDCAT4'"},
    {2, "WORK        = ", "WORK is empty"},
    {5, "PACKER      = ZIP", "PACKER is none of the packers' values: 'ZIP'"},
    {6, "APPEND      = yes", "APPEND is Y or N, not 'yes'"},
    {23, "PRIVATE     = y", "PRIVATE is Y or N, not 'y'"},
    {18, "ATTLIMIT    = +5", "not '+5'"},
    {18, "ATTLIMIT    = 05", "not '05'"},
    {18, "ATTLIMIT    = -0", "not '-0'"},
    {18, "ATTLIMIT    = 2147483648", "not '2147483648'"},
    {18, "ATTLIMIT    = -2147483649", "not '-2147483649'"},
    {18, "ATTLIMIT    = 1.5", "not '1.5'"},
    {19, "TTAG        = maybe", "TTAG is in capitals, not 'maybe'"},
    {24, "TAG         = b", "TAG is in capitals, not 'b'"},
    {24, "TAG         = ", "TAG is empty"},
    {25, "NEXTMSG     = ", "NEXTMSG is empty"},
    {15, "IMPORTTAG   = ", "IMPORTTAG is empty"},
    {15,
     "IMPORTTAG   = A, 123456789012345678901234567890123456789012345678901234"
     "567890123",
     "IMPORTTAG line has 80 characters; the dialog writes at most 79"},
    {2,
     "WORK        = 12345678901234567890123456789012345678901234567890123456"
     "789012345678901234567890",
     "WORK value has 80 characters; an answer has at most 79"},
    {2, "WORK        = C:\\\x1b[2J", "a control character, '^['"},
    {2, "WORK        = C:\\\x7f", "a control character, '^?'"},
    {2, std::string("WORK        = C:\\\0", 18), "'^@'"},
    {2, "WORK        = C:\\\rWORK", "a carriage return inside the line"},
    // A UTF-8 editor's save.
    {1, "\xef\xbb\xbfSYSTEM      = WILDCAT3",
     "a UTF-8 byte-order mark before the first key"},
};

TEST(ConfigReaderTest, OneLineChangesAreEachRefusedAtTheirOwnLine) {
  for (const change_case& c : changes) {
    // A fresh copy for each case, so that changes do not add up.
    std::vector<std::string> lines = full_lines;
    std::string what = "line " + std::to_string(c.line) + " ";
    if (c.removed) {
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(c.line - 1));
      what += "removed";
    } else {
      lines[c.line - 1] = c.replacement;
      what += "as '" + c.replacement + "'";
    }
    for (std::size_t size : read_sizes) {
      config_reading found;
      session_result run = check(joined(lines), &found, size);
      EXPECT_TRUE(found.errors) << what << ", reads of " << size;
      // The first line told, without its newline. When nothing was told it is empty, and the
      // prefix check below fails.
      std::string first = run.error.substr(0, run.error.find('\n'));
      // A removed line is told where the one after it now stands.
      std::string at = "NAME.CFG:" + std::to_string(c.line) + ": error: ";
      // rfind from position 0 can match only at the very start, so this asks whether the
      // diagnostic begins with the expected file, line and 'error: '.
      EXPECT_EQ(first.rfind(at, 0), 0u)
          << what << ", reads of " << size << ": " << run.error;
      EXPECT_NE(first.find(c.told), std::string::npos)
          << what << ", reads of " << size << ": " << run.error;
      // One slip, one problem, and at most the notes of its mend.
      const std::string note =
          "NAME.CFG:" + std::to_string(c.line) + ": note: ";
      // Steps through the lines after the first: it starts past the first newline, and each step
      // goes to the byte after the next one. After the last newline that is the size of the text,
      // which ends the loop. A lone diagnostic therefore gives no step at all.
      for (std::size_t line = first.size() + 1; line < run.error.size();
           line = run.error.find('\n', line) + 1) {
        EXPECT_EQ(run.error.compare(line, note.size(), note), 0)
            << what << ", reads of " << size << ": " << run.error;
      }
      EXPECT_EQ(run.output, "") << what;
    }
  }
}

// Compares the whole text, so the order of the problems of one line, their mends and the absence
// of any other problem are all fixed here. The entry with a tab before Y and a space after it
// shows that blanks around a value are not a problem of their own once the padding is told: only
// one error is expected.
TEST(ConfigReaderTest, EveryProblemOfALineIsToldInOneRunWithItsMend) {
  const struct {
    std::size_t line;         // the line of full_lines changed, from 1
    std::string replacement;  // its new text
    std::string told;         // everything told, without "NAME.CFG:LINE: "
  } cases[] = {
      {6, "APPEND = yes",
       "error: APPEND is not padded with spaces to 12 columns before '= '\n"
       "error: APPEND is Y or N, not 'yes'\n"},
      {6, "APPEND=\tY ",
       "error: APPEND is not padded with spaces to 12 "
       "columns before '= '\n"},
      {6, "APPEND",
       "error: APPEND is not padded with spaces to 12 columns "
       "before '= '\n"},
      // Its '=' past the bytes kept of a line, where a read may cut it.
      {6, "APPEND" + std::string(300, ' ') + "= yes",
       "error: APPEND is not padded with spaces to 12 columns before '= '\n"},
      {8, "VERBSOE     = Y",
       "error: unknown key 'VERBSOE'; did you mean VERBOSE?\n"},
      {8, "verbose     = Y",
       "error: unknown key 'verbose'; did you mean VERBOSE?\n"},
      {8, "VERBOSEE = Y",
       "error: unknown key 'VERBOSEE'; did you mean VERBOSE?\n"},
      {8, "VRBOSE = Y", "error: unknown key 'VRBOSE'; did you mean VERBOSE?\n"},
      {8, "VERBAL      = Y", "error: unknown key 'VERBAL'\n"},
      // One edit from PRIVATE and from PRIVNAME: neither is guessed.
      {23, "PRIVAME     = Y", "error: unknown key 'PRIVAME'\n"},
      {5, "PACKER      = ZIP",
       "error: PACKER is none of the packers' values: 'ZIP'\n"
       "note: packer choice 1 or 2: 'PKZIP -es ! , PKUNZIP -o !'\n"
       "note: packer choice 3: 'ARJ a ! , ARJ e -y !'\n"
       "note: packer choice 4: 'LHA a -m ! , LHA e -m !'\n"
       "note: packer choice 5: 'PKPAK -a ! , PKUNPAK -r !'\n"},
      {14, "HUBSYSOP    = ",
       "error: HUBSYSOP is empty: give it a value, as the dialog always "
       "does\n"},
      {19, "TTAG        = ",
       "error: TTAG is empty: give it a value, or remove the line, as the "
       "dialog does for an empty answer\n"},
      {13, "LOCSYSOP    = J\xc3\xbcrgen \xe2\x82\xac",
       "warning: LOCSYSOP looks like UTF-8, as an editor may save it; the "
       "board reads code page 437\n"},
      {3, "QWKDIR      = C:\\I\tN",
       "warning: QWKDIR holds a tab, which a folder's or a file's name does "
       "not: likely a Tab pressed for a completion\n"},
      {17, "LOGFILE     = \xc3\xa9\t",
       "warning: LOGFILE looks like UTF-8, as an editor may save it; the "
       "board reads code page 437\n"
       "warning: LOGFILE holds a tab, which a folder's or a file's name does "
       "not: likely a Tab pressed for a completion\n"},
      // What is not told: code page 437 that is no UTF-8, a tab elsewhere.
      {13, "LOCSYSOP    = J\x81rgen \xc3", ""},
      {13, "LOCSYSOP    = \xc3\xa9t\xe9", ""},
      {9, "TCAN        = a\tb", ""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines = full_lines;
    lines[c.line - 1] = c.replacement;
    std::string expected;
    const std::string at = "NAME.CFG:" + std::to_string(c.line) + ": ";
    // Puts the file and line before each line of c.told. Taking end one past the newline keeps the
    // newline in the piece and makes end the start of the next one; an empty told gives an empty
    // expected, for the cases where the reader must stay silent.
    for (std::size_t start = 0; start < c.told.size();) {
      std::size_t end = c.told.find('\n', start) + 1;
      expected += at + c.told.substr(start, end - start);
      start = end;
    }
    for (std::size_t size : read_sizes) {
      config_reading found;
      session_result run = check(joined(lines), &found, size);
      EXPECT_EQ(run.error, expected) << c.replacement << ", reads of " << size;
      // A case that tells only warnings, such as the UTF-8 ones, must leave errors false. The text
      // searched is c.told, which has no file and line in front, hence 'error: ' without a colon
      // before it.
      EXPECT_EQ(found.errors, c.told.find("error: ") != std::string::npos)
          << c.replacement;
    }
  }
}

TEST(ConfigReaderTest, LineEndsAndCtrlZ) {
  const std::string sound = joined(full_lines);
  const std::string no_system =
      "\r\nCONF        = 1\r\nHUBNUM      = 12\r\nPRIVATE     = N\r\n"
      "NEXTMSG     = 1\r\n";
  struct end_case {
    const char* what;
    std::string content;
    // Every diagnostic, in order.
    std::string told;
  };
  const end_case cases[] = {
      {"LF line ends, told once", "SYSTEM      = WILDCAT3\nWORK        = x\n",
       "NAME.CFG:1: error: the line ends with LF alone, not CR LF (told once "
       "a file): convert the file with unix2dos, or in vim with :set ff=dos\n"
       "NAME.CFG:2: error: the file ends inside the system section; the first "
       "key missing is QWKDIR\n"},
      {"no last line end", sound.substr(0, sound.size() - 2),
       "NAME.CFG:30: error: the last line has no line end: each line ends "
       "with CR LF\n"},
      {"a last CR without LF", sound.substr(0, sound.size() - 1),
       "NAME.CFG:30: error: the last line ends with CR without its LF\n"},
      {"a Ctrl-Z at the end", sound + "\x1a",
       "NAME.CFG:31: warning: a Ctrl-Z at the end, where DOS readers stop\n"},
      {"Ctrl-Z bytes at the end", sound + "\x1a\x1a\x1a",
       "NAME.CFG:31: warning: a Ctrl-Z at the end, where DOS readers stop\n"},
      {"blocks after a Ctrl-Z", sound + "\x1a" + no_system,
       "NAME.CFG:31: error: text after a Ctrl-Z byte, where DOS readers "
       "stop\n"},
      {"a line cut by a Ctrl-Z", sound.substr(0, sound.size() - 2) + "\x1a\r\n",
       "NAME.CFG:30: error: the last line has no line end: each line ends "
       "with CR LF\n"
       "NAME.CFG:30: error: text after a Ctrl-Z byte, where DOS readers "
       "stop\n"},
      {"blocks without a system section", no_system + no_system,
       "NAME.CFG:1: warning: conference blocks but no system section, as Add "
       "writes a file that was missing\n"
       "NAME.CFG:7: warning: CONF '1' already linked at line 2\n"},
      {"an empty line at the end", sound + "\r\n",
       "NAME.CFG:31: error: an empty line at the end, with no CONF after "
       "it\n"},
      {"a block cut short", sound + no_system.substr(0, 37),
       "NAME.CFG:33: error: the file ends inside a conference block; the "
       "first key missing is PRIVATE\n"},
      {"a system section cut after its first line",
       "SYSTEM      = WILDCAT3\r\n",
       "NAME.CFG:1: error: the file ends inside the system section; the first "
       "key missing is WORK\n"},
  };
  for (const end_case& c : cases) {
    for (std::size_t size : read_sizes) {
      config_reading found;
      session_result run = check(c.content, &found, size);
      EXPECT_EQ(run.error, c.told) << c.what << ", reads of " << size;
      // Here told holds whole diagnostics, so the kind is looked for between its colons. Both
      // flags are compared in both directions: a warning alone must not set errors, nor an error
      // alone warnings.
      EXPECT_EQ(found.errors, c.told.find(": error: ") != std::string::npos)
          << c.what;
      EXPECT_EQ(found.warnings, c.told.find(": warning: ") != std::string::npos)
          << c.what;
    }
  }
}

TEST(ConfigReaderTest, ALongLineIsToldByItsLengthAndItsFaults) {
  // Longer than the reader keeps of a line, in reads that cut it anywhere,
  // with a fault near its start or far in.
  for (std::size_t size : read_sizes) {
    for (std::size_t before : {100, 500}) {
      for (const std::string& fault :
           {std::string(""), std::string("\x01"), std::string("\r")}) {
        std::vector<std::string> lines = full_lines;
        // The value is 600 bytes of x with the fault put in after the first 100 or 500, so its
        // length is 600, or 601 with a fault, which counts as a character. The x after a CR
        // matters: it shows that the CR does not begin a line end, and with reads of 1 byte it
        // comes only in the read after.
        lines[1] = "WORK        = " + std::string(before, 'x') + fault +
                   std::string(600 - before, 'x');
        std::string what = "a fault '" + fault + "' after " +
                           std::to_string(before) + ", reads of " +
                           std::to_string(size);
        config_reading found;
        session_result run = check(joined(lines), &found, size);
        std::string length_told = "NAME.CFG:2: error: WORK value has " +
                                  std::to_string(600 + fault.size()) +
                                  " characters; an answer has at most 79\n";
        std::string fault_told =
            fault.empty()   ? ""
            : fault == "\r" ? "NAME.CFG:2: error: a carriage return inside "
                              "the line: each line ends with CR LF and holds "
                              "no other\n"
                            : "NAME.CFG:2: error: a control character, '^A', "
                              "which no answer holds\n";
        EXPECT_EQ(run.error, fault_told + length_told) << what;
      }
    }
  }
}

TEST(ConfigReaderTest, AFileThatCannotBeReadIsToldByName) {
  fake_files_reset();
  fake_put_directory("FOLDER");
  fake_put_file("LOCKED.CFG", "");
  // The file is put in place first, so that its refusal is told as such and not as a missing file.
  fake_refuse_open("LOCKED.CFG", open_failure::not_readable);
  config_reading missing;
  config_reading folder;
  config_reading locked;
  // All three calls share one run, which also shows that a file that cannot be read does not keep
  // the next from being tried, and that the reasons come out in the order of the calls.
  session_result run = run_call({}, [&] {
    missing = check_config_file("MISSING.CFG");
    folder = check_config_file("FOLDER");
    locked = check_config_file("LOCKED.CFG");
  });
  EXPECT_TRUE(missing.unreadable);
  EXPECT_TRUE(folder.unreadable);
  EXPECT_TRUE(locked.unreadable);
  EXPECT_EQ(run.error,
            "zeph: MISSING.CFG: the file does not exist\n"
            "zeph: FOLDER: a folder, not a file\n"
            "zeph: LOCKED.CFG: the file may not be read\n");
  EXPECT_EQ(run.problems, "");
}

}  // namespace
