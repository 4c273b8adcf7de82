#include "console/prompt.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "testing/expect_bytes.h"
#include "testing/session.h"
#include "testing/system_fake.h"

namespace {

// The outcome of one question put to the fake console.
struct asked {
  std::int32_t result = 0;
  std::string answer;
  std::string output;
  bool ended = false;  // the program ended instead of returning
  bool by_interrupt = false;
  int status = -1;
};

// Asks "Q: " questions times; the outcome is that of the last.
asked ask_console(const fake_console& console, prompt_mode mode,
                  int questions = 1) {
  asked outcome;
  session_result run = run_call(console, [&] {
    for (int i = 0; i < questions; ++i) {
      outcome.result = prompt_input("Q: ", input_line, mode);
    }
  });
  outcome.ended = !run.returned;
  outcome.by_interrupt = run.by_interrupt;
  outcome.status = run.status;
  outcome.answer = input_line;
  outcome.output = run.output;
  return outcome;
}

asked ask_once(const std::string& typed, prompt_mode mode,
               std::size_t chunk = 0, int questions = 1) {
  fake_console console;
  console.input = typed;
  if (chunk != 0) console.chunks = {chunk};
  return ask_console(console, mode, questions);
}

asked ask_at_terminal(const std::string& typed, int questions = 1) {
  fake_console console;
  console.input = typed;
  console.terminal = true;
  return ask_console(console, prompt_mode::number, questions);
}

// Where a case's line stands in its input: the first line is always read
// afresh, a later one is mostly taken from what the read before it left.
struct line_position {
  const char* name;
  std::string before;  // the lines before it, each answered
  int questions;       // the questions that reach it
  std::string asked;   // what those before it wrote
};

std::string repeated_text(const std::string& text, int count) {
  std::string result;
  for (int i = 0; i < count; ++i) result += text;
  return result;
}

const line_position line_positions[] = {
    {"first line", "", 1, ""},
    {"second line", "first\n", 2, "Q: "},
    // Far into the block, past the chunks that the fast path looks over
    // many bytes at a time.
    {"line 101", repeated_text("first\n", 100), 101, repeated_text("Q: ", 100)},
};

TEST(PromptInputTest, NumberModeReadsTheLeadingDecimalNumber) {
  const struct {
    const char* typed;
    std::int32_t expected;
  } cases[] = {
      {"\n", 0},
      {"abc\n", 0},
      {"-\n", 0},
      {"  12abc\n", 12},
      {"+7\n", 7},
      {"-3\n", -3},
      {"- 3\n", 0},
      {"+-3\n", 0},
      {"\t 42\n", 42},
      {"4294967297\n", 1},  // 2^32 + 1 wraps to 1
      {"2147483648\n", -2147483647 - 1},
      {"4294967295\n", -1},
      {"-2147483648\n", -2147483647 - 1},
      {"99999999999999999999\n", 1661992959},
      {"007\n", 7},
  };
  for (const auto& c : cases) {
    asked outcome = ask_once(c.typed, prompt_mode::number);
    EXPECT_FALSE(outcome.ended) << c.typed;
    EXPECT_EQ(outcome.result, c.expected) << c.typed;
    EXPECT_BYTES_EQ(outcome.output, "Q: ") << c.typed;
  }
}

TEST(PromptInputTest, NumberModeLeavesTheAnswerAsTyped) {
  asked outcome = ask_once("  12abc\n", prompt_mode::number);
  EXPECT_BYTES_EQ(outcome.answer, "  12abc");
}

TEST(PromptInputTest, AskReturnsTheLengthOfTheAnswerAsTyped) {
  const struct {
    const char* typed;
    std::size_t chunk;  // 0: all at once
    const char* answer;
  } cases[] = {
      {"  12abc\n", 0, "  12abc"}, {"\n", 0, ""},       {"a\rb\r\n", 0, "ab"},
      {"split\n", 1, "split"},     {"last", 0, "last"}, {"cut\x1a\n", 0, "cut"},
  };
  for (const auto& c : cases) {
    fake_console console;
    console.input = c.typed;
    if (c.chunk != 0) console.chunks = {c.chunk};
    std::size_t length = 0;
    session_result run = run_call(console, [&] { length = ask("Q: "); });
    EXPECT_EQ(length, std::string(c.answer).size()) << c.typed;
    EXPECT_BYTES_EQ(input_line, c.answer) << c.typed;
    EXPECT_BYTES_EQ(run.output, "Q: ") << c.typed;
  }
}

TEST(PromptInputTest, YesNoModeAcceptsOneLetterYOrN) {
  const char* const message = "\a\tInvalid Response! Press Y or N.\n";
  const struct {
    const char* typed;
    std::int32_t expected;
    const char* answer;
  } cases[] = {
      {"y\n", 0, "Y"},    {"n\n", 0, "N"},        {"Y\n", 0, "Y"},
      {"N\n", 0, "N"},    {"yes\n", -1, "Yes"},   {"no\n", -1, "No"},
      {" y\n", -1, " y"}, {"y \n", -1, "Y "},     {"x\n", -1, "X"},
      {"\n", -1, ""},     {"\xe9\n", -1, "\xe9"},
  };
  for (const auto& c : cases) {
    asked outcome = ask_once(c.typed, prompt_mode::yes_no);
    EXPECT_EQ(outcome.result, c.expected) << c.typed;
    EXPECT_BYTES_EQ(outcome.answer, c.answer) << c.typed;
    EXPECT_BYTES_EQ(outcome.output,
                    std::string("Q: ") + (c.expected == 0 ? "" : message))
        << c.typed;
  }
}

TEST(PromptInputTest, ReadsOneLineWithoutItsLineEnd) {
  const struct {
    const char* typed;
    const char* answer;
  } cases[] = {
      {"abc\n", "abc"},
      {"abc\r\n", "abc"},
      {"a\rb\r\rc\n", "abc"},
      {"\rabc\r\n", "abc"},
      {"abc", "abc"},  // the last line needs no line feed
      {"abc\r", "abc"},
      {"abc\x1a", "abc"},  // Ctrl-Z ends the line and the input
      {"ab\x1a"
       "cd\n",
       "ab"},
      {"a\rb\x1a\rc\n", "ab"},
      {"\r\n", ""},
      {"one\ntwo\n", "one"},
      {"one\r\ntwo\r\n", "one"},
  };
  for (const auto& c : cases) {
    for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{0}}) {
      asked outcome = ask_once(c.typed, prompt_mode::number, chunk);
      EXPECT_FALSE(outcome.ended) << c.typed << " in reads of " << chunk;
      EXPECT_BYTES_EQ(outcome.answer, c.answer)
          << c.typed << " in reads of " << chunk;
    }
  }
}

TEST(PromptInputTest, EndOfInputEndsTheProgramWithoutAnAnswer) {
  for (const char* typed : {"", "\x1a",
                            "\x1a"
                            "abc\n"}) {
    asked outcome = ask_once(typed, prompt_mode::number);
    EXPECT_TRUE(outcome.ended) << typed;
    EXPECT_FALSE(outcome.by_interrupt) << typed;
    EXPECT_EQ(outcome.status, 0) << typed;  // no command runs here
    EXPECT_EQ(fake_reads_after_end(), 0) << typed;
  }
}

TEST(PromptInputTest, NoQuestionIsAskedOnceTheInputIsKnownToBeOver) {
  fake_console console;
  console.input =
      "abc\x1a"
      "def\n";
  session_result run = run_call(console, [] {
    EXPECT_EQ(prompt_input("Q1: ", input_line, prompt_mode::number), 0);
    prompt_input("Q2: ", input_line, prompt_mode::number);
  });
  EXPECT_FALSE(run.returned);
  EXPECT_BYTES_EQ(run.output, "Q1: ");
}

TEST(PromptInputTest, SuccessiveQuestionsTakeSuccessiveLines) {
  fake_console console;
  console.input = "1\r\n\n3";
  session_result run = run_call(console, [] {
    EXPECT_EQ(prompt_input("", input_line, prompt_mode::number), 1);
    EXPECT_EQ(prompt_input("", input_line, prompt_mode::number), 0);
    EXPECT_BYTES_EQ(input_line, "");
    EXPECT_EQ(prompt_input("", input_line, prompt_mode::number), 3);
    prompt_input("", input_line, prompt_mode::number);
  });
  EXPECT_FALSE(run.returned);
}

TEST(PromptInputTest, AnAnswerThatCannotBeTakenWholeIsRefusedAndAskedAgain) {
  const std::string too_long = "\a\tAnswer too long! At most 79 characters.\n";
  const std::string nul = "\a\tAnswer has a NUL byte!\n";
  const std::string control = "\a\tAnswer has a control character!\n";
  const struct {
    std::string typed;
    std::string message;
  } cases[] = {
      {std::string(80, 'y'), too_long},
      {std::string(5000, 'z'), too_long},
      {std::string(79, 'x') + '\0', too_long},
      {std::string("victim\0.bak", 11), nul},
      {std::string("Local\0 Operator", 15), nul},
      {std::string(1, '\0'), nul},
      // Code page 437 from a pipe, the upper half with it; control bytes
      // are refused, as at a terminal, and CR is dropped.
      {"\x80\xff\xe1\t\r", ""},
      {"\x1b[D\x80", control},
      {"a\bb", control},
      {"\x7f", control},
      {"\x01", control},
  };
  for (const auto& c : cases) {
    for (const line_position& at : line_positions) {
      for (std::size_t chunk : {std::size_t{7}, std::size_t{0}}) {
        asked outcome = ask_once(at.before + c.typed + "\nshort\n",
                                 prompt_mode::number, chunk, at.questions);
        std::string expected_answer = c.message.empty() ? c.typed : "short";
        if (c.typed == "\x80\xff\xe1\t\r") expected_answer = "\x80\xff\xe1\t";
        EXPECT_BYTES_EQ(outcome.answer, expected_answer)
            << c.typed.size() << " bytes, " << at.name << ", reads of "
            << chunk;
        EXPECT_BYTES_EQ(outcome.output,
                        at.asked + (c.message.empty() ? std::string("Q: ")
                                                      : std::string("Q: ") +
                                                            c.message + "Q: "))
            << c.typed.size() << " bytes, " << at.name << ", reads of "
            << chunk;
      }
    }
  }

  // The longest answer, and carriage returns do not count towards it.
  const std::string longest(79, 'x');
  EXPECT_BYTES_EQ(ask_once(longest + "\r\r\n", prompt_mode::number).answer,
                  longest);

  // Refused in yes/no mode too, without the yes/no message.
  asked yes_no = ask_once(std::string(80, 'y') + "\ny\n", prompt_mode::yes_no);
  EXPECT_EQ(yes_no.result, 0);
  EXPECT_BYTES_EQ(yes_no.output, "Q: " + too_long + "Q: ");

  // A refused last line is not asked for again: the input is over.
  asked last = ask_once(std::string(80, 'y'), prompt_mode::number);
  EXPECT_TRUE(last.ended);
  EXPECT_BYTES_EQ(last.output, "Q: " + too_long);
}

// A line of Unicode text, as a terminal types it or an answer file holds
// it, and what becomes of it.
struct unicode_line {
  std::string typed;    // as UTF-8
  std::string answer;   // when taken
  std::string message;  // when refused
};

// What refuses an answer that holds a character code page 437 lacks.
const std::string lacks_message =
    "\a\tAnswer has a character that code page 437 lacks!\n";

// Returns the lines that a terminal and an answer file in Unicode take or
// refuse alike; each test adds those only its input can hold.
std::vector<unicode_line> lines_of_both() {
  const std::string too_long = "\a\tAnswer too long! At most 79 characters.\n";
  std::string u79;
  for (int i = 0; i < 79; ++i) u79 += "\u00fc";
  return {
      {"Z\u00fcrich S\u00fcd",
       "Z\x81rich S\x81"
       "d",
       ""},
      {"a\tb\r", "a\tb", ""},
      {u79, std::string(79, '\x81'), ""},
      {u79 + "\u00fc", "", too_long},
      {"\u20acuro", "", lacks_message},
      {"\U0001f600", "", lacks_message},
      {std::string("a\0b", 3), "", "\a\tAnswer has a NUL byte!\n"},
  };
}

// Checks what became of the line c asked at: its answer taken and nothing
// said, or "ok", the next line, taken after the refusal. where names the
// case.
void expect_taken_or_refused(const asked& outcome, const unicode_line& c,
                             const line_position& at,
                             const std::string& where) {
  if (c.message.empty()) {
    EXPECT_BYTES_EQ(outcome.answer, c.answer) << where;
    EXPECT_BYTES_EQ(outcome.output, at.asked + "Q: ") << where;
  } else {
    EXPECT_BYTES_EQ(outcome.answer, "ok") << where;
    EXPECT_BYTES_EQ(outcome.output, at.asked + "Q: " + c.message + "Q: ")
        << where;
  }
}

TEST(PromptInputTest, ATerminalsTypingIsTakenInCodePage437OrRefused) {
  const std::string control =
      "\a\tAnswer has a control character! Arrow keys do not edit here.\n";
  std::vector<unicode_line> cases = lines_of_both();
  // A terminal's bytes need not be UTF-8, and its keys send control
  // characters.
  cases.push_back({"\xc3(", "", lacks_message});
  cases.push_back({"ab\x1b[Dc", "", control});
  cases.push_back({"\x7f", "", control});
  for (const auto& c : cases) {
    for (const line_position& at : line_positions) {
      asked outcome =
          ask_at_terminal(at.before + c.typed + "\nok\n", at.questions);
      expect_taken_or_refused(outcome, c, at, c.typed + ", " + at.name);
    }
  }
}

// Returns the UTF-16 bytes of the UTF-8 text, little- or big-endian.
std::string utf16_bytes(const std::string& utf8, bool little_endian) {
  std::string bytes;
  auto unit = [&](unsigned value) {
    char low = static_cast<char>(value & 0xff);
    char high = static_cast<char>(value >> 8);
    bytes += little_endian ? std::string{low, high} : std::string{high, low};
  };
  for (std::size_t i = 0; i < utf8.size();) {
    auto lead = static_cast<unsigned char>(utf8[i]);
    std::size_t length = lead < 0x80   ? 1
                         : lead < 0xe0 ? 2
                         : lead < 0xf0 ? 3
                                       : 4;
    unsigned code = length == 1   ? lead
                    : length == 2 ? lead & 0x1fu
                    : length == 3 ? lead & 0x0fu
                                  : lead & 0x07u;
    for (std::size_t k = 1; k < length; ++k) {
      code = code << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3fu);
    }
    i += length;
    if (code >= 0x10000) {
      unit(0xd800 + ((code - 0x10000) >> 10));
      unit(0xdc00 + ((code - 0x10000) & 0x3ff));
    } else {
      unit(code);
    }
  }
  return bytes;
}

// How an answer file is written.
struct file_encoding {
  const char* name;
  std::string mark;
  bool unmarked_utf8;  // --utf-8
  bool utf16;
  bool little_endian;
};

const file_encoding unicode_encodings[] = {
    {"UTF-8 with a mark", "\xef\xbb\xbf", false, false, false},
    {"UTF-8 with --utf-8", "", true, false, false},
    {"UTF-8 with a mark and --utf-8", "\xef\xbb\xbf", true, false, false},
    {"UTF-16LE", "\xff\xfe", false, true, true},
    {"UTF-16BE", "\xfe\xff", false, true, false},
};

// Asks questions "Q: " questions on an answer file of bytes, read chunk
// bytes a read (all at once for 0).
asked ask_file(const std::string& bytes, bool unmarked_utf8, std::size_t chunk,
               int questions) {
  fake_console console;
  console.input = bytes;
  if (chunk != 0) console.chunks = {chunk};
  asked outcome;
  session_result run = run_call(console, [&] {
    start_input(unmarked_utf8 ? answer_encoding::utf8 : answer_encoding::cp437);
    for (int i = 0; i < questions; ++i) {
      outcome.result = prompt_input("Q: ", input_line, prompt_mode::number);
    }
  });
  outcome.ended = !run.returned;
  outcome.answer = input_line;
  outcome.output = run.output;
  return outcome;
}

TEST(PromptInputTest, AnAnswerFileInUnicodeIsTakenAsTypingIs) {
  for (const file_encoding& encoding : unicode_encodings) {
    for (const unicode_line& c : lines_of_both()) {
      for (const line_position& at : line_positions) {
        for (std::size_t chunk : {0, 1, 3}) {
          std::string text = at.before + c.typed + "\nok\n";
          std::string bytes =
              encoding.mark + (encoding.utf16
                                   ? utf16_bytes(text, encoding.little_endian)
                                   : text);
          asked outcome =
              ask_file(bytes, encoding.unmarked_utf8, chunk, at.questions);
          expect_taken_or_refused(outcome, c, at,
                                  std::string(encoding.name) + ", " + c.typed +
                                      ", " + at.name + ", chunk " +
                                      std::to_string(chunk));
        }
      }
    }
  }
}

TEST(PromptInputTest, AMalformedSequenceInAnAnswerFileRefusesItsAnswer) {
  const std::string lacks =
      "\a\tAnswer has a character that code page 437 lacks!\n";
  const struct {
    const char* name;
    std::string bytes;
    bool unmarked_utf8;
    std::string output;
  } cases[] = {
      {"a byte that is not UTF-8",
       "\xef\xbb\xbf"
       "a\xff"
       "b\nok\n",
       false, "Q: " + lacks + "Q: "},
      {"a cut sequence", "\xc3(\nok\n", true, "Q: " + lacks + "Q: "},
      {"a surrogate encoded in UTF-8", "\xed\xa0\x80\nok\n", true,
       "Q: " + lacks + "Q: "},
      {"a lone high surrogate in UTF-16LE",
       std::string("\xff\xfe"
                   "a\0\x00\xd8\n\0o\0k\0\n\0",
                   14),
       false, "Q: " + lacks + "Q: "},
      {"a lone low surrogate in UTF-16BE",
       std::string("\xfe\xff\xdc\x00\0\n\0o\0k\0\n", 12), false,
       "Q: " + lacks + "Q: "},
  };
  for (const auto& c : cases) {
    for (std::size_t chunk : {0, 1}) {
      asked outcome = ask_file(c.bytes, c.unmarked_utf8, chunk, 1);
      EXPECT_BYTES_EQ(outcome.output, c.output)
          << c.name << ", chunk " << chunk;
    }
  }
}

TEST(PromptInputTest, AnOddLastByteOfUtf16RefusesTheLastLineAndReadsNoMore) {
  // "ok" and a byte without its pair: the line is refused, not cut, and the
  // end that the byte's read met is the end, read once.
  for (std::size_t chunk : {0, 1}) {
    fake_console console;
    console.input = std::string("\xff\xfeo\0k\0x", 7);
    if (chunk != 0) console.chunks = {chunk};
    session_result run = run_call(console, [] {
      start_input(answer_encoding::cp437);
      prompt_input("Q: ", input_line, prompt_mode::number);
    });
    EXPECT_FALSE(run.returned) << "chunk " << chunk;
    EXPECT_BYTES_EQ(run.output,
                    "Q: \a\tAnswer has a character that code page 437 lacks!\n")
        << "chunk " << chunk;
    EXPECT_BYTES_EQ(run.problems, "") << "chunk " << chunk;
  }
}

TEST(PromptInputTest, AByteOrderMarkIsNoPartOfTheFirstAnswer) {
  const struct {
    const char* name;
    std::string bytes;
    bool unmarked_utf8;
    std::string answer;
  } cases[] = {
      {"UTF-8",
       "\xef\xbb\xbf"
       "5\n",
       false, "5"},
      {"UTF-16LE",
       std::string("\xff\xfe"
                   "5\0\n\0",
                   6),
       false, "5"},
      {"UTF-16BE",
       std::string("\xfe\xff\0"
                   "5\0\n",
                   6),
       false, "5"},
      // Not at the very start, it is a character like any other, and code
      // page 437 lacks it.
      {"UTF-8 after a space, with --utf-8",
       " \xef\xbb\xbf"
       "5\n5\n",
       true, "5"},
      // Without a mark the first bytes are code page 437, byte for byte.
      {"a code page 437 answer that looks like the start of one",
       "\xef\xbb"
       "x\n",
       false,
       "\xef\xbb"
       "x"},
      {"two bytes only", "\xff\xfe", false, ""},
      {"code page 437 beginning like UTF-16",
       "\xfe"
       "a\n",
       false,
       "\xfe"
       "a"},
  };
  for (const auto& c : cases) {
    for (std::size_t chunk : {0, 1}) {
      asked outcome = ask_file(c.bytes, c.unmarked_utf8, chunk, 1);
      if (c.answer.empty()) {
        EXPECT_TRUE(outcome.ended) << c.name;
        continue;
      }
      EXPECT_BYTES_EQ(outcome.answer, c.answer)
          << c.name << ", chunk " << chunk;
    }
  }
}

TEST(PromptInputTest, TheControlCharacterRefusalSpeaksOfArrowKeysWhereTheyAct) {
  const struct {
    const char* name;
    bool terminal;
    bool edits_lines;
    std::string message;
  } cases[] = {
      {"a POSIX terminal", true, false,
       "\a\tAnswer has a control character! Arrow keys do not edit here.\n"},
      // Its own line editing takes the arrow keys.
      {"a Windows console", true, true,
       "\a\tAnswer has a control character!\n"},
      {"an answer file", false, false, "\a\tAnswer has a control character!\n"},
  };
  for (const auto& c : cases) {
    fake_console console;
    console.input = "a\x01b\nok\n";
    console.terminal = c.terminal;
    console.edits_lines = c.edits_lines;
    asked outcome = ask_console(console, prompt_mode::number);
    EXPECT_BYTES_EQ(outcome.output, "Q: " + c.message + "Q: ") << c.name;
  }
}

TEST(PromptInputTest, ASpecialByteFarIntoABlockIsSeen) {
  // Plain lines around it, so that it stands inside a chunk that the fast
  // path looks over whole.
  const std::string plain = repeated_text("first\n", 100);
  const struct {
    std::string line;
    std::string answer;
    std::string message;
  } cases[] = {
      {"a\x01b", "ok", "\a\tAnswer has a control character!\n"},
      {"a\x7f"
       "b",
       "ok", "\a\tAnswer has a control character!\n"},
      {std::string("a\0b", 3), "ok", "\a\tAnswer has a NUL byte!\n"},
      {"a\rb", "ab", ""},
  };
  for (const auto& c : cases) {
    asked outcome = ask_once(plain + c.line + "\nok\n" + plain,
                             prompt_mode::number, 0, 101);
    EXPECT_BYTES_EQ(outcome.answer, c.answer) << c.answer;
    EXPECT_BYTES_EQ(outcome.output, repeated_text("Q: ", 101) + c.message +
                                        (c.message.empty() ? "" : "Q: "))
        << c.answer;
  }
}

TEST(PromptInputTest, AContinueAfterAStopAsksTheQuestionAgain) {
  fake_console console;
  console.input = "7\n";
  console.continue_at_read = 1;
  asked outcome = ask_console(console, prompt_mode::number);
  EXPECT_EQ(outcome.result, 7);
  EXPECT_BYTES_EQ(outcome.output, "Q: Q: ");
}

TEST(PromptInputTest, AfterAnInterruptNoAnswerIsTaken) {
  fake_console console;
  console.input = "1\n2\n";
  for (int read : {1, 2}) {
    // Whether the read reports it or the answers keep coming.
    console.interrupt_at_read = read == 1 ? 1 : 0;
    console.signal_at_read = read == 2 ? 1 : 0;
    asked outcome = ask_console(console, prompt_mode::number);
    EXPECT_TRUE(outcome.ended) << read;
    EXPECT_TRUE(outcome.by_interrupt) << read;
  }
}

TEST(PromptInputTest, ThePromptIsWrittenAsItIs) {
  fake_console console;
  console.input = "\n";
  session_result run = run_call(console, [] {
    prompt_input("100%s %d\n", input_line, prompt_mode::number);
  });
  EXPECT_BYTES_EQ(run.output, "100%s %d\n");
}

TEST(PromptInputTest, AskYesNoRepeatsUntilTheAnswerIsValid) {
  fake_console console;
  console.input = "maybe\n\nn\n";
  session_result run = run_call(
      console, [] { EXPECT_EQ(ask_yes_no("Sure? ", input_line), 'N'); });
  EXPECT_BYTES_EQ(run.output,
                  "Sure? \a\tInvalid Response! Press Y or N.\n"
                  "Sure? \a\tInvalid Response! Press Y or N.\n"
                  "Sure? ");
}

// The questions of the labelled tests, as the program hands its own down.
const std::string_view labelled_prompts[] = {"\nFirst: ", "Second: \n",
                                             "\n\tThird {Y/N} "};

// What a run of the three questions, again and again, made of an input.
struct labelled_run {
  std::vector<std::string> answers;
  std::string output;
  std::string error;
  bool ended = false;
  int status = -1;
};

labelled_run ask_labelled(const fake_console& console) {
  labelled_run run;
  session_result result = run_call(console, [&run] {
    know_question_prompts(labelled_prompts, 3);
    for (int i = 0;; i = (i + 1) % 3) {
      std::size_t length = ask(labelled_prompts[i]);
      run.answers.emplace_back(input_line, length);
    }
  });
  run.ended = !result.returned;
  run.status = result.status;
  run.output = result.output;
  run.error = result.error;
  return run;
}

labelled_run ask_labelled(const std::string& typed, std::size_t chunk = 0) {
  fake_console console;
  console.input = typed;
  if (chunk != 0) console.chunks = {chunk};
  return ask_labelled(console);
}

TEST(PromptInputTest, ALabelledAnswerFileIsReadBehindItsLabels) {
  // Each input ends where no labelled file ends, at a question: told as a
  // file cut short.
  const std::string long_answer(79, 'x');
  const struct {
    const char* what;
    std::string typed;
    std::vector<std::string> answers;
  } cases[] = {
      {"answers after their labels, spaces kept",
       "First: a\nSecond:  b \nThird {Y/N} \tc\nFirst: \n",
       {"a", " b ", "\tc", ""}},
      {"CR LF line ends",
       "First: a\r\nSecond: b\r\nThird {Y/N} c\r\n",
       {"a", "b", "c"}},
      {"labels whose trailing space an editor trimmed",
       "First:\nSecond:\r\nThird {Y/N}\n",
       {"", "", ""}},
      {"the longest answer behind the longest label",
       "First: " + long_answer + "\nSecond: " + long_answer + "\r\n",
       {long_answer, long_answer}},
      {"a label in the answer", "First: First: a\n", {"First: a"}},
      {"far into the block, past the fast path's chunks",
       repeated_text("First: a\nSecond: b\nThird {Y/N} c\n", 40),
       [] {
         std::vector<std::string> answers;
         for (int i = 0; i < 40; ++i)
           answers.insert(answers.end(), {"a", "b", "c"});
         return answers;
       }()},
  };
  for (const auto& c : cases) {
    for (std::size_t chunk : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
      labelled_run run = ask_labelled(c.typed, chunk);
      EXPECT_EQ(run.answers, c.answers) << c.what << ", reads of " << chunk;
      EXPECT_TRUE(run.ended) << c.what;
      EXPECT_EQ(run.status, 1) << c.what;
      EXPECT_BYTES_CONTAIN(run.error,
                           "the answers end here, before the question")
          << c.what;
    }
  }
}

TEST(PromptInputTest, ALabelledLineOutOfStepOrCutEndsTheRun) {
  const std::string out_of_step =
      "\a\tAnswer out of step with the questions!\n";
  const std::string cut = "\a\tAnswers cut short!\n";
  const struct {
    const char* what;
    std::string typed;
    std::string shown;  // after the first question and its answer
    std::string error;
  } cases[] = {
      {"another question's label", "First: a\nThird {Y/N} c\nSecond: b\n",
       "Second: \n" + out_of_step,
       "zeph: line 2: this line answers \"Third {Y/N}\", the question is "
       "\"Second:\"\n"},
      {"no label", "First: a\nb\n", "Second: \n" + out_of_step,
       "zeph: line 2: this line carries no question's label, the question is "
       "\"Second:\"\n"},
      {"the label's space lost to another character", "First: a\nSecond:\tb\n",
       "Second: \n" + out_of_step,
       "zeph: line 2: this line carries no question's label, the question is "
       "\"Second:\"\n"},
      {"a last line without its line end", "First: a\nSecond: b",
       "Second: \n" + cut,
       "zeph: line 2: the line has no line end: the file was cut short\n"},
      {"a last line cut by a Ctrl-Z", "First: a\nSecond: b\x1a\n",
       "Second: \n" + cut,
       "zeph: line 2: the line has no line end: the file was cut short\n"},
      {"the end at a question", "First: a\n", "Second: \n" + cut,
       "zeph: line 1: the answers end here, before the question \"Second:\": "
       "the file was cut short\n"},
      {"the end at a question, a Ctrl-Z after the last line",
       "First: a\n\x1aSecond: b\n", "Second: \n" + cut,
       "zeph: line 1: the answers end here, before the question \"Second:\": "
       "the file was cut short\n"},
  };
  for (const auto& c : cases) {
    for (std::size_t chunk : {std::size_t{0}, std::size_t{1}}) {
      labelled_run run = ask_labelled(c.typed, chunk);
      EXPECT_EQ(run.answers, std::vector<std::string>{"a"}) << c.what;
      // Without --strict too: every later answer would land elsewhere.
      EXPECT_TRUE(run.ended) << c.what;
      EXPECT_EQ(run.status, 1) << c.what;
      EXPECT_BYTES_EQ(run.output, "\nFirst: " + c.shown) << c.what;
      EXPECT_BYTES_EQ(run.error, c.error) << c.what << ", reads of " << chunk;
    }
  }
}

TEST(PromptInputTest, LabelsAreReadFromAnAnswerFileWhoseFirstLineHasOne) {
  // A first line without the first question's label: every line is an
  // answer as it stands, a label among it, as ever.
  labelled_run bare = ask_labelled("a\nSecond: b\n\n");
  EXPECT_EQ(bare.answers, (std::vector<std::string>{"a", "Second: b", ""}));
  // Its end is the end of a bare file, no cut.
  EXPECT_EQ(bare.status, 0);
  EXPECT_BYTES_EQ(bare.error, "");
  // At a terminal a pasted line is an answer as typed.
  fake_console terminal;
  terminal.terminal = true;
  terminal.input = "First: a\nSecond: b\n";
  labelled_run typed = ask_labelled(terminal);
  EXPECT_EQ(typed.answers, (std::vector<std::string>{"First: a", "Second: b"}));
  // Watched on a terminal, a labelled file shows each answer after its
  // question, as typed.
  fake_console watched;
  watched.screen_terminal = true;
  watched.input = "First: a\nSecond: b\nThird {Y/N}\n";
  labelled_run shown = ask_labelled(watched);
  const std::string answers_shown =
      "\nFirst: a\nSecond: \nb\n\n\tThird {Y/N} \n\nFirst: ";
  EXPECT_BYTES_EQ(shown.output.substr(0, answers_shown.size()), answers_shown);
}

TEST(NumberTest, Low16BitsAreASigned16BitNumber) {
  const struct {
    std::int32_t value;
    std::int16_t expected;
  } cases[] = {
      {5, 5},          {65541, 5},  {65535, -1},      {-1, -1},
      {32768, -32768}, {-65531, 5}, {0x7fffffff, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(low_16_bits(c.value), c.expected) << c.value;
  }
}

TEST(TextTest, UpperCasingChangesOnlyTheLettersAToZ) {
  char text[] = "abc xyz {}`@ \xe4\x84 ABC 019";
  upper_case_letters(text);
  EXPECT_BYTES_EQ(text, "ABC XYZ {}`@ \xe4\x84 ABC 019");
}

}  // namespace
