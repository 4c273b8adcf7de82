#include "console/prompt.h"

#include <gtest/gtest.h>

#include <string>

#include "console/system_fake.h"

namespace {

// The outcome of one question put to the fake console.
struct asked {
  std::int32_t result = 0;
  std::string answer;
  std::string output;
  bool ended = false;  // the program ended instead of returning
  int status = -1;
};

asked ask_once(const std::string& typed, prompt_mode mode,
               std::size_t chunk = static_cast<std::size_t>(-1)) {
  fake_system_reset(typed, chunk);
  start_input();
  asked outcome;
  try {
    outcome.result = prompt_input("Q: ", input_line, mode);
  } catch (const fake_exit& exit) {
    outcome.ended = true;
    outcome.status = exit.status;
  }
  outcome.answer = input_line;
  outcome.output = fake_output();
  return outcome;
}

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
      {"\t\v\f 42\n", 42},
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
    EXPECT_EQ(outcome.output, "Q: ") << c.typed;
  }
}

TEST(PromptInputTest, NumberModeLeavesTheAnswerAsTyped) {
  asked outcome = ask_once("  12abc\n", prompt_mode::number);
  EXPECT_EQ(outcome.answer, "  12abc");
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
    EXPECT_EQ(outcome.answer, c.answer) << c.typed;
    EXPECT_EQ(outcome.output,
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
      {"abc", "abc"},  // the last line needs no line feed
      {"abc\r", "abc"},
      {"abc\x1a", "abc"},  // Ctrl-Z ends the line and the input
      {"ab\x1a"
       "cd\n",
       "ab"},
      {"\r\n", ""},
      {"one\ntwo\n", "one"},
  };
  for (const auto& c : cases) {
    for (std::size_t chunk :
         {std::size_t{1}, std::size_t{2}, std::size_t{64}}) {
      asked outcome = ask_once(c.typed, prompt_mode::number, chunk);
      EXPECT_FALSE(outcome.ended) << c.typed << " in reads of " << chunk;
      EXPECT_EQ(outcome.answer, c.answer)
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
    EXPECT_EQ(outcome.status, 0) << typed;  // no command runs here
    EXPECT_EQ(fake_reads_after_end(), 0) << typed;
  }
}

TEST(PromptInputTest, NoQuestionIsAskedOnceTheInputIsKnownToBeOver) {
  fake_system_reset(
      "abc\x1a"
      "def\n");
  start_input();
  EXPECT_EQ(prompt_input("Q1: ", input_line, prompt_mode::number), 0);
  EXPECT_THROW(prompt_input("Q2: ", input_line, prompt_mode::number),
               fake_exit);
  EXPECT_EQ(fake_output(), "Q1: ");
}

TEST(PromptInputTest, SuccessiveQuestionsTakeSuccessiveLines) {
  fake_system_reset("1\r\n\n3");
  start_input();
  EXPECT_EQ(prompt_input("", input_line, prompt_mode::number), 1);
  EXPECT_EQ(prompt_input("", input_line, prompt_mode::number), 0);
  EXPECT_STREQ(input_line, "");
  EXPECT_EQ(prompt_input("", input_line, prompt_mode::number), 3);
  EXPECT_THROW(prompt_input("", input_line, prompt_mode::number), fake_exit);
}

TEST(PromptInputTest, AnAnswerOver79CharactersIsRefusedAndAskedAgain) {
  const std::string longest(79, 'x');
  const std::string too_long(80, 'y');
  const char* const message = "\a\tAnswer too long! At most 79 characters.\n";

  asked fits = ask_once(longest + "\n", prompt_mode::number);
  EXPECT_EQ(fits.answer, longest);
  EXPECT_EQ(fits.output, "Q: ");

  // Carriage returns do not count towards the limit.
  asked with_crs = ask_once(longest + "\r\r\n", prompt_mode::number);
  EXPECT_EQ(with_crs.answer, longest);

  for (const std::string& refused : {too_long, std::string(5000, 'z')}) {
    asked outcome = ask_once(refused + "\nshort\n", prompt_mode::number, 7);
    EXPECT_EQ(outcome.answer, "short") << refused.size();
    EXPECT_EQ(outcome.output, std::string("Q: ") + message + "Q: ")
        << refused.size();
  }

  // Refused in yes/no mode too, without the yes/no message.
  asked yes_no = ask_once(too_long + "\ny\n", prompt_mode::yes_no);
  EXPECT_EQ(yes_no.result, 0);
  EXPECT_EQ(yes_no.output, std::string("Q: ") + message + "Q: ");

  // A refused last line is not asked for again: the input is over.
  asked last = ask_once(too_long, prompt_mode::number);
  EXPECT_TRUE(last.ended);
  EXPECT_EQ(last.output, std::string("Q: ") + message);
}

TEST(PromptInputTest, ThePromptIsWrittenAsItIs) {
  fake_system_reset("\n");
  start_input();
  prompt_input("100%s %d\n", input_line, prompt_mode::number);
  EXPECT_EQ(fake_output(), "100%s %d\n");
}

TEST(PromptInputTest, AskYesNoRepeatsUntilTheAnswerIsValid) {
  fake_system_reset("maybe\n\nn\n");
  start_input();
  EXPECT_EQ(ask_yes_no("Sure? ", input_line), 'N');
  EXPECT_EQ(fake_output(),
            "Sure? \a\tInvalid Response! Press Y or N.\n"
            "Sure? \a\tInvalid Response! Press Y or N.\n"
            "Sure? ");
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
  EXPECT_STREQ(text, "ABC XYZ {}`@ \xe4\x84 ABC 019");
}

}  // namespace
