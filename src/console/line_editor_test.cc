#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "console/prompt.h"
#include "testing/expect_bytes.h"
#include "testing/session.h"
#include "testing/system_fake.h"

namespace {

// What a run of questions at the fake terminal gave.
struct edited {
  std::vector<std::string> answers;  // of the questions that returned
  std::string output;
  bool ended = false;  // the program ended at the end of the input
};

// A terminal whose keys the program reads, typed typed.
fake_console key_terminal(const std::string& typed) {
  fake_console console;
  console.input = typed;
  console.terminal = true;
  console.screen_terminal = true;
  console.reads_keys = true;
  return console;
}

// Asks "Q: " questions times at console, Tab completing with completer.
edited edit_at(const fake_console& console, int questions,
               line_completer completer = nullptr) {
  edited outcome;
  session_result run = run_call(console, [&] {
    for (int i = 0; i < questions; ++i) {
      prompt_input("Q: ", input_line, prompt_mode::number, completer);
      outcome.answers.emplace_back(input_line);
    }
  });
  outcome.ended = !run.returned;
  outcome.output = run.output;
  return outcome;
}

// The last answer of questions, typed at once and typed a byte a read, which
// must agree: a key cut by a read is the same key.
std::string last_answer(const std::string& typed, int questions = 1,
                        line_completer completer = nullptr) {
  fake_console console = key_terminal(typed);
  edited at_once = edit_at(console, questions, completer);
  console.chunks = {1};
  edited byte_by_byte = edit_at(console, questions, completer);
  EXPECT_EQ(at_once.answers, byte_by_byte.answers) << typed;
  if (at_once.answers.empty()) return "(none)";
  return at_once.answers.back();
}

const std::string left = "\x1b[D";
const std::string right = "\x1b[C";
const std::string up = "\x1b[A";
const std::string down = "\x1b[B";

TEST(LineEditorTest, KeysEditTheAnswer) {
  const struct {
    const char* name;
    std::string typed;
    std::string answer;
  } cases[] = {
      {"typed", "WORK\r", "WORK"},
      {"a line feed as Enter", "WORK\n", "WORK"},
      {"Enter in the middle of the line", "WORK" + left + left + "\r", "WORK"},
      {"Left twice to put a letter in", "C:\\MAIL\\WRK" + left + left + "O\r",
       "C:\\MAIL\\WORK"},
      {"Right", "ac" + left + left + right + "b\r", "abc"},
      {"Ctrl-B and Ctrl-F",
       "ac\x02\x02\x06"
       "b\r",
       "abc"},
      {"Left at the start stays", "b" + left + left + "a\r", "ab"},
      {"Right at the end stays", "a" + right + "b\r", "ab"},
      {"Home and End",
       "bc\x1b[Ha\x1b[F"
       "d\r",
       "abcd"},
      {"Home and End, keypad",
       "bc\x1bOHa\x1bOF"
       "d\r",
       "abcd"},
      {"Home and End, vt", "bc\x1b[1~a\x1b[4~d\r", "abcd"},
      {"Home and End, rxvt", "bc\x1b[7~a\x1b[8~d\r", "abcd"},
      {"Ctrl-A and Ctrl-E",
       "bc\x01"
       "a\x05"
       "d\r",
       "abcd"},
      {"Ctrl-Left", "one two\x1b[1;5Dx\r", "one xtwo"},
      {"Ctrl-Left twice", "one two\x1b[1;5D\x1b[1;5Dx\r", "xone two"},
      {"Alt-B",
       "one two\x1b"
       "bx\r",
       "one xtwo"},
      {"Ctrl-Right", "one two\x01\x1b[1;5Cx\r", "onex two"},
      {"Alt-F",
       "one two\x01\x1b"
       "fx\r",
       "onex two"},
      {"a word of a path",
       "C:\\MAIL\\WRK\x1b"
       "b\x1b"
       "bX\r",
       "C:\\XMAIL\\WRK"},
      {"Backspace",
       "abx\x7f"
       "c\r",
       "abc"},
      {"Ctrl-H",
       "abx\x08"
       "c\r",
       "abc"},
      {"Backspace at the start",
       "\x7f"
       "a\r",
       "a"},
      {"Backspace in the middle", "axb" + left + "\x7f\r", "ab"},
      {"Delete", "axb" + left + left + "\x1b[3~\r", "ab"},
      {"Delete at the end", "ab\x1b[3~\r", "ab"},
      {"Ctrl-D on a line that is not empty", "axb" + left + left + "\x04\r",
       "ab"},
      {"Ctrl-K", "abcdef" + left + left + left + "\x0b\r", "abc"},
      {"Ctrl-U", "abcdef" + left + left + "\x15\r", "ef"},
      {"Ctrl-U in the middle keeps the rest", "abcd" + left + "\x15X\r", "Xd"},
      {"Ctrl-W", "ab cd ef\x17\r", "ab cd "},
      {"Ctrl-W past spaces", "ab cd  \x17\r", "ab "},
      {"Ctrl-W of a path", "C:\\MAIL\\WRK\x17\r", ""},
      {"Ctrl-L",
       "ab\x0c"
       "c\r",
       "abc"},
      {"a function key dropped whole", "a\x1b[15~b\r", "ab"},
      {"F1 dropped whole", "a\x1bOPb\r", "ab"},
      {"Shift-Left dropped whole", "ab\x1b[1;2Dc\r", "abc"},
      {"Alt and a letter dropped", "a\x1bxb\r", "ab"},
      {"F1 of the Linux console dropped whole", "a\x1b[[Ab\r", "ab"},
      {"F5 of the Linux console dropped whole", "a\x1b[[Eb\r", "ab"},
      {"Shift-F11 of rxvt dropped whole", "a\x1b[23$b\r", "ab"},
      {"Alt and a letter beyond ASCII dropped whole",
       "a\x1b\xc3\xa9"
       "b\r",
       "ab"},
      {"Escape, then an arrow", "ab\x1b" + left + "c\r", "acb"},
      {"Escape, then Enter",
       "ab\x1b\r\x7f"
       "c\r",
       "ab"},
      {"Escape, then Backspace: Alt-Backspace",
       "ab\x1b\x7f"
       "c\r",
       "c"},
      {"a control key and a NUL dropped",
       std::string("a\x12\0"
                   "b\r",
                   5),
       "ab"},
      {"a character that code page 437 lacks, erased",
       "\xe2\x82\xac\x7f"
       "E\r",
       "E"},
      {"letters that code page 437 has", "Z\xc3\xbcrich\r", "Z\x81rich"},
      {"a tab where nothing is completed", "a\tb\r", "a\tb"},
      {"a last line without Enter", "abc", "abc"},
      {"the end mark ends the line",
       "ab\x1a"
       "cd\r",
       "ab"},
  };
  for (const auto& c : cases) {
    EXPECT_BYTES_EQ(last_answer(c.typed), c.answer) << c.name;
  }
}

// Each as bash's read -e takes the same keys.
TEST(LineEditorTest, TheShellsWordKillsTransposeAndYank) {
  // Alt and a key, as a terminal sends them: ESC and the key.
  const std::string alt = "\x1b";
  const std::string alt_backspace = alt + "\x7f";
  const std::string alt_d = alt + "d";
  const std::string home = "\x01";
  const std::string tab = "\t";
  const struct {
    const char* name;
    std::string typed;
    std::string answer;
  } cases[] = {
      {"Alt-Backspace", "one two" + alt_backspace + "\r", "one "},
      {"Alt-Backspace as Ctrl-H sends it", "one two" + alt + "\x08\r", "one "},
      {"Alt-Backspace in a path", "C:\\MAIL\\WRK" + alt_backspace + "\r",
       "C:\\MAIL\\"},
      {"Alt-Backspace past spaces", "one two  " + alt_backspace + "\r", "one "},
      {"Alt-Backspace in a word",
       "one two" + left + left + alt_backspace + "\r", "one wo"},
      {"Alt-Backspace at the start", "one" + home + alt_backspace + "\r",
       "one"},
      {"Alt-D", "one two" + home + alt_d + "\r", " two"},
      {"Alt-D in a word", "one two" + home + right + alt_d + "\r", "o two"},
      {"Alt-D before a space",
       "one two" + home + right + right + right + alt_d + "\r", "one"},
      {"Alt-D past the end", "C:\\MAIL" + home + alt_d + alt_d + alt_d + "X\r",
       "X"},
      {"Alt-Shift-D", "one two" + home + alt + "D\r", " two"},
      {"Ctrl-W stops at a tab", "ab" + tab + "cd\x17\r", "ab" + tab},
      {"Ctrl-W past tabs", "ab" + tab + "cd " + tab + "\x17\r", "ab" + tab},
      {"Ctrl-T", "abcd" + left + left + "\x14X\r", "acbXd"},
      {"Ctrl-T after the first", "abcd" + home + right + "\x14X\r", "baXcd"},
      {"Ctrl-T at the end, the last two", "abcd\x14X\r", "abdcX"},
      {"Ctrl-T at the start", "abc" + home + "\x14X\r", "Xabc"},
      {"Ctrl-T of one character", "a\x14\r", "a"},
      {"Ctrl-Y after Ctrl-K", "abcdef" + left + left + "\x0b\x01\x19\r",
       "efabcd"},
      {"Ctrl-Y twice", "ab\x15\x19\x19\r", "abab"},
      {"Ctrl-Y with nothing killed", "ab\x19\r", "ab"},
      {"Ctrl-W twice, joined", "one two three\x17\x17\x19\r", "one two three"},
      {"Ctrl-K then Ctrl-U, joined",
       "abcdef" + left + left + left + "\x0b\x15\x19\r", "abcdef"},
      {"Ctrl-U then Ctrl-K, joined",
       "abcdef" + left + left + left + "\x15\x0b\x19\r", "abcdef"},
      {"Alt-D twice, joined", "one two three" + home + alt_d + alt_d + "\x19\r",
       "one two three"},
      {"Alt-Backspace then Ctrl-W, joined",
       "aa bb cc" + alt_backspace + "\x17\x19\r", "aa bb cc"},
      {"a key between: the last kill alone",
       "one two three\x17" + left + "\x17\x19\r", "one two "},
      {"Ctrl-Y between: the last kill alone", "ab cd\x17\x19\x17\x19\r",
       "ab cd"},
      {"killing nothing keeps the kill", "ab cd\x17" + home + "\x17\x19\r",
       "cdab "},
  };
  for (const auto& c : cases) {
    EXPECT_BYTES_EQ(last_answer(c.typed), c.answer) << c.name;
  }
  // What a kill removed is there at the next question, as in a shell.
  EXPECT_BYTES_EQ(last_answer("abc\x15x\ry\x19\r", 2), "yabc");
}

TEST(LineEditorTest, EachLineOfAPasteIsAnAnswer) {
  const std::vector<std::string> four = {"one", "two", "", "four"};
  const struct {
    const char* name;
    std::string pasted;
    std::vector<std::string> answers;
  } cases[] = {
      {"carriage returns", "one\rtwo\r\rfour\r", four},
      {"line feeds", "one\ntwo\n\nfour\n", four},
      {"CR LF", "one\r\ntwo\r\n\r\nfour\r\n", four},
      {"LF CR, two Enters each", "one\n\rtwo\n\r", {"one", "", "two", ""}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(edit_at(key_terminal(c.pasted), 4).answers, c.answers) << c.name;
  }
}

TEST(LineEditorTest, UpAndDownWalkTheAnswersOfThisRun) {
  const struct {
    const char* name;
    std::string typed;
    int questions;
    std::string answer;
  } cases[] = {
      {"Up", "first\rsecond\r" + up + "\r", 3, "second"},
      {"Up twice", "first\rsecond\r" + up + up + "\r", 3, "first"},
      {"Up past the oldest", "first\rsecond\r" + up + up + up + "\r", 3,
       "first"},
      {"Ctrl-P", "first\rsecond\r\x10\x10\r", 3, "first"},
      {"Down back to the line typed", "first\rtyped" + up + down + "\r", 2,
       "typed"},
      {"Ctrl-N", "first\rtyped\x10\x0e\r", 2, "typed"},
      {"Down at the line typed", "first\rab" + down + "c\r", 2, "abc"},
      {"Up, then edited", "C:\\MAIL\\WRK\r" + up + left + left + "O\r", 2,
       "C:\\MAIL\\WORK"},
      {"an edit kept while the walk goes on",
       "first\rsecond\r" + up + "X" + up + down + "\r", 3, "secondX"},
      {"edits kept on either side",
       "first\rsecond\r" + up + "X" + up + "Y" + down + up + "\r", 3, "firstY"},
      {"the line typed kept too", "first\rtyped" + up + "X" + down + "\r", 2,
       "typed"},
      {"an answer edited and given stays as it was",
       "first\r" + up + "X\r" + up + up + "\r", 3, "first"},
      {"an edit not given is gone at the next question",
       "first\r" + up + "X" + down + "second\r" + up + up + "\r", 3, "first"},
      {"empty answers are not kept", "first\r\r" + up + "\r", 3, "first"},
      {"the same answer is kept once", "a\rb\rb\r" + up + up + "\r", 4, "a"},
      {"an answer that begins the one before is another",
       "abc\rab\r" + up + "\r", 3, "ab"},
      // The first is refused, and asked again.
      {"a character that code page 437 lacks is no question mark",
       "\xe2\x82\xacuro\r?uro\r" + up + "\rx\r", 2, "?uro"},
      {"the walk starts afresh at each question",
       "first\rsecond\r" + up + up + "\r" + up + up + "\r", 4, "second"},
      {"nothing earlier", up + "a\r", 1, "a"},
  };
  for (const auto& c : cases) {
    EXPECT_BYTES_EQ(last_answer(c.typed, c.questions), c.answer) << c.name;
  }
}

TEST(LineEditorTest, TheHistoryKeepsTheNewest32Answers) {
  std::string typed;
  for (int i = 1; i <= 40; ++i) typed += "a" + std::to_string(i) + "\r";
  const struct {
    int ups;
    std::string answer;
  } cases[] = {{1, "a40"}, {31, "a10"}, {32, "a9"}, {33, "a9"}, {40, "a9"}};
  for (const auto& c : cases) {
    std::string walk;
    for (int i = 0; i < c.ups; ++i) walk += up;
    EXPECT_BYTES_EQ(last_answer(typed + walk + "\r", 41), c.answer) << c.ups;
  }
}

TEST(LineEditorTest, AWordIsLettersDigitsAndCharactersBeyondAscii) {
  // Alt-B from the end of "x", the character, "y": back to the start when
  // the character is of the word, to the y when it parts two.
  const struct {
    std::string character;
    bool in_word;
  } cases[] = {
      {"0", true},  {"9", true},   {"a", true},        {"z", true},
      {"A", true},  {"Z", true},   {"\xc3\xa9", true}, {"\xe2\x96\xa0", true},
      {"/", false}, {":", false},  {"@", false},       {"[", false},
      {"`", false}, {"{", false},  {"_", false},       {"-", false},
      {".", false}, {"\\", false}, {" ", false},       {"\t", false},
  };
  for (const auto& c : cases) {
    std::string answer = last_answer("x" + c.character +
                                     "y\x1b"
                                     "b|\r");
    EXPECT_EQ(answer.find('|'), c.in_word ? 0u : 2u)
        << testing::PrintToString(c.character);
  }
}

TEST(LineEditorTest, ARefusedLineComesBackWithUpToBeMended) {
  const std::string eighty(80, 'x');
  const struct {
    const char* name;
    std::string typed;
    std::string refusal;
    std::string answer;
  } cases[] = {
      {"too long", eighty + "\r" + up + "\x7f\r",
       "\a\tAnswer too long! At most 79 characters.\n", std::string(79, 'x')},
      {"far too long for the line",
       std::string(600, 'y') + "\r" + up +
           "\x15"
           "ok\r",
       "\a\tAnswer too long! At most 79 characters.\n", "ok"},
      {"a character that code page 437 lacks",
       "\xe2\x82\xacuro\r" + up + "\x01\x1b[3~E\r",
       "\a\tAnswer has a character that code page 437 lacks!\n", "Euro"},
      {"one that code page 437 lacks, killed and put back",
       "\xe2\x82\xacuro\x15\x19\r" + up + "\x01\x1b[3~E\r",
       "\a\tAnswer has a character that code page 437 lacks!\n", "Euro"},
  };
  for (const auto& c : cases) {
    edited outcome = edit_at(key_terminal(c.typed), 1);
    ASSERT_EQ(outcome.answers.size(), 1u) << c.name;
    EXPECT_BYTES_EQ(outcome.answers[0], c.answer) << c.name;
    EXPECT_BYTES_CONTAIN(outcome.output, "\n" + c.refusal + "Q: ") << c.name;
  }
}

TEST(LineEditorTest, CtrlDOnAnEmptyLineEndsTheInput) {
  const struct {
    const char* name;
    std::string typed;
    std::size_t answers;
  } cases[] = {
      {"at the first question", "\x04", 0},
      {"after an answer",
       "a\r\x04"
       "b\r",
       1},
      {"after a line was cleared", "ab\x15\x04", 0},
      {"the input's end", "a\r", 1},
  };
  for (const auto& c : cases) {
    edited outcome = edit_at(key_terminal(c.typed), 3);
    EXPECT_TRUE(outcome.ended) << c.name;
    EXPECT_EQ(outcome.answers.size(), c.answers) << c.name;
  }
}

TEST(LineEditorTest, OnlyWhatChangedIsDrawn) {
  const struct {
    const char* name;
    std::string typed;
    int columns;
    std::string shown;  // after the prompt
  } cases[] = {
      {"typed at the end", "ab\r", 80, "ab\n"},
      {"put in the middle", "ac" + left + "b\r", 80,
       "ac\x1b[1D"
       "bc\x1b[1D\x1b[1C\n"},
      {"Backspace at the end", "ab\x7f\r", 80, "ab\x1b[1D\x1b[J\n"},
      {"a function key", "a\x1b[15~\r", 80, "a\a\n"},
      {"Home", "ab\x01\r", 80, "ab\x1b[2D\x1b[2C\n"},
      {"wrapped in the last column", "abcdefg\r", 10, "abcdefg\r\n"},
      {"Left across the wrap", "abcdefgh" + left + left + "\r", 10,
       "abcdefg\r\nh\r\x1b[1A\x1b[9C\x1b[1B\x1b[8D\n"},
      {"Up drawn from where the lines differ", "abc\rabd" + up + "\r", 80,
       "abc\nQ: abd\x1b[1D"
       "c\n"},
      {"Ctrl-L", "ab\x0c\r", 80, "ab\x1b[H\x1b[2JQ: ab\n"},
      {"Ctrl-T", "abc" + left + "\x14\r", 80, "abc\x1b[1D\x1b[1Dcb\n"},
      {"Ctrl-T at the end", "abc\x14\r", 80, "abc\x1b[2Dcb\n"},
      {"Ctrl-U and Ctrl-Y", "ab\x15\x19\r", 80, "ab\x1b[2D\x1b[Jab\n"},
      {"Alt-D",
       "ab cd\x01\x1b"
       "d\r",
       80, "ab cd\x1b[5D cd\x1b[J\x1b[3D\x1b[3C\n"},
  };
  for (const auto& c : cases) {
    fake_console console = key_terminal(c.typed);
    console.columns = c.columns;
    edited outcome = edit_at(console, 2);
    EXPECT_BYTES_EQ(outcome.output.substr(0, 3 + c.shown.size()),
                    "Q: " + c.shown)
        << c.name;
  }
}

TEST(LineEditorTest, TheLineIsDrawnAgainAfterAResizeAndAStop) {
  const struct {
    const char* name;
    bool resize;
    int columns;  // before
    std::string shown;
  } cases[] = {
      // The cursor goes back to the prompt's row and all is drawn afresh.
      {"a resize", true, 80, "Q: abc\x1b[1D\r\x1b[JQ: abc\x1b[1D"},
      {"a resize of a wrapped line", true, 5,
       "Q: ab\r\nc\r\x1b[1A\r\x1b[JQ: abc\x1b[1D"},
      // The question again, as the terminal's line is gone.
      {"a stop", false, 80, "Q: abc\x1b[1DQ: abc\x1b[1D"},
  };
  for (const auto& c : cases) {
    fake_console console = key_terminal("abc" + left + "X\r");
    console.columns = c.columns;
    console.chunks = {6};
    if (c.resize) {
      console.resize_at_read = 2;
      console.resized_columns = 40;
    } else {
      console.continue_at_read = 2;
    }
    edited outcome = edit_at(console, 1);
    ASSERT_EQ(outcome.answers.size(), 1u) << c.name;
    EXPECT_EQ(outcome.answers[0], "abXc") << c.name;
    EXPECT_BYTES_EQ(outcome.output.substr(0, c.shown.size()), c.shown)
        << c.name;
  }
}

TEST(LineEditorTest, WhatWasTypedIsOnTheScreenBeforeEachWait) {
  fake_console console = key_terminal("ab\r");
  console.chunks = {1};
  std::vector<std::string> screens;
  session_watch watch;
  watch.on_wait = [&] { screens.push_back(fake_output()); };
  run_program(console, watch);
  // Each key's echo is out as the next key is awaited.
  for (const char* shown :
       {"Enter Choice: ", "Enter Choice: a", "Enter Choice: ab"}) {
    std::string end(shown);
    EXPECT_TRUE(std::any_of(screens.begin(), screens.end(),
                            [&](const std::string& screen) {
                              return screen.size() >= end.size() &&
                                     screen.compare(screen.size() - end.size(),
                                                    end.size(), end) == 0;
                            }))
        << shown;
  }
}

// What offer_listed offers: each text that begins with the line before the
// cursor, the whole of which it completes.
std::vector<std::string> listed;

std::size_t offer_listed(std::string_view typed, completions& found) {
  for (const std::string& text : listed) {
    if (text.compare(0, typed.size(), typed) == 0) {
      offer_completion(found, text.data(), text.size());
    }
  }
  return 0;
}

TEST(LineEditorTest, TabCompletesWithWhatTheCompleterOffers) {
  listed = {"alpha",    "voxa1", "voxa2",     "mail/",
            "mail/hub", "?uro",  "Gr\x81\xe1"};
  const struct {
    const char* name;
    std::string typed;
    std::string answer;
  } cases[] = {
      {"the one text that fits", "al\t\r", "alpha"},
      {"what several share", "v\t\r", "voxa"},
      {"again after what they share", "ma\t\t\r", "mail/"},
      {"none fits", "zz\t\r", "zz"},
      {"the text before the cursor", "alXYZ" + left + left + left + "\t\r",
       "alphaXYZ"},
      {"code page 437 put in", "G\t\r", "Gr\x81\xe1"},
      {"complete already", "alpha\t\r", "alpha"},
      // Held as '?', which the completer would take for itself.
      {"a character that code page 437 lacks before the cursor",
       "\xe2\x82\xac\t\x01\x1b[3~E\r", "E"},
  };
  for (const auto& c : cases) {
    EXPECT_BYTES_EQ(last_answer(c.typed, 1, offer_listed), c.answer) << c.name;
  }
}

TEST(LineEditorTest, ASecondTabListsTheNamesThatFit) {
  listed = {"voxa2.cfg", "voxa1.cfg", "mail/", "vmail/", "other"};
  fake_console console = key_terminal("v\t\t\t1\r");
  edited outcome = edit_at(console, 1, offer_listed);
  ASSERT_EQ(outcome.answers.size(), 1u);
  EXPECT_EQ(outcome.answers[0], "v1");
  console.input = "voxa\t\t1\r";
  outcome = edit_at(console, 1, offer_listed);
  ASSERT_EQ(outcome.answers.size(), 1u);
  EXPECT_EQ(outcome.answers[0], "voxa1");
  // The first Tab can add nothing and rings; the second lists, sorted, with
  // the line again below.
  EXPECT_BYTES_EQ(outcome.output,
                  "Q: voxa\a\nvoxa1.cfg  voxa2.cfg\nQ: voxa1\n");
  // A Tab that added what they share: the next lists at once.
  console.input = "vo\t\t1\r";
  outcome = edit_at(console, 1, offer_listed);
  EXPECT_BYTES_EQ(outcome.output, "Q: voxa\nvoxa1.cfg  voxa2.cfg\nQ: voxa1\n");
}

TEST(LineEditorTest, TheListIsInByteOrderWhateverTheOrderOffered) {
  const struct {
    const char* name;
    std::vector<std::string> offered;
    std::vector<std::string> shown;
  } cases[] = {
      {"capitals first", {"b", "a", "B", "_", "A"}, {"A", "B", "_", "a", "b"}},
      {"a directory's slash after a dot",
       {"v/", "w_", "v.", "v-"},
       {"v-", "v.", "v/", "w_"}},
  };
  for (const auto& c : cases) {
    listed = c.offered;
    edited outcome = edit_at(key_terminal("\t\t\r"), 1, offer_listed);
    std::string shown;
    for (const std::string& text : c.shown) shown += text + "  ";
    shown.resize(shown.size() - 2);
    EXPECT_BYTES_EQ(outcome.output, "Q: \a\n" + shown + "\nQ: \n") << c.name;
  }
  // More than the list holds: those first in byte order, offered last.
  listed.clear();
  for (int i = 299; i >= 0; --i) listed.push_back(std::to_string(1000 + i));
  edited outcome = edit_at(key_terminal("1\t\t\r"), 1, offer_listed);
  std::string shown;
  for (int i = 0; i < 256; ++i) {
    shown += std::to_string(1000 + i) + ((i + 1) % 13 == 0 ? "\n" : "  ");
  }
  shown.resize(shown.size() - 2);
  EXPECT_BYTES_EQ(outcome.output, "Q: 1\a\n" + shown + "\nand 44 more\nQ: 1\n");
}

TEST(LineEditorTest, TheAnswerGoesOnlyWhereTheKeysAreRead) {
  // Where the terminal reads lines, an arrow key is a control character.
  fake_console console = key_terminal("ab" + left + "c\n");
  console.reads_keys = false;
  edited outcome = edit_at(console, 1);
  EXPECT_BYTES_CONTAIN(outcome.output, "Arrow keys do not edit here.");
}

}  // namespace
