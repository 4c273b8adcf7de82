/*
 * Runs the whole menu loop against a fake console and compares the bytes shown, the text on
 * standard error and the exit status. Most tests pass typed text, or a console set to fail or be
 * interrupted at a given read or pause, to run_program and look at the result it gives back.
 * There, returned is true only when the loop ended through Exit; an end of input, a failed read or
 * an interrupt leaves it false. The last test calls run_command_loop itself, because it has to
 * watch the terminal while a read waits.
 */
#include "app/menu.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/expect_bytes.h"
#include "testing/file_system_fake.h"
#include "testing/screens.h"
#include "testing/session.h"
#include "testing/system_fake.h"

namespace {

const std::string banner = expected_fake_banner;
const std::string menu = expected_menu;
const std::string invalid_choice = expected_invalid_choice;

// A choice is read as a leading number cut to 16 bits: blanks before it and letters after it do
// not matter, and 65541 - 65536 is 5. The last case has no line end, yet still counts as an
// answer.
TEST(CommandLoopTest, ExitChoicesEndWithStatusZero) {
  for (const char* typed : {"5\n", " 5\n", "5abc\n", "65541\n", "5"}) {
    session_result outcome = run_program(typed);
    EXPECT_TRUE(outcome.returned) << typed;
    EXPECT_EQ(outcome.status, 0) << typed;
    EXPECT_BYTES_EQ(outcome.output, banner + menu) << typed;
  }
}

// The two large numbers both become 4 in 16 bits, 65540 - 65536 and -65532 + 65536, and 4 lies in
// the gap between the last command and Exit. The 5 that follows each choice ends the loop, so
// returning normally does not clear the status 1 that the refusal left.
TEST(CommandLoopTest, InvalidChoicesAreToldAndPausedThenTheMenuComesAgain) {
  for (const char* choice :
       {"0", "4", "6", "-1", "abc", "", "65540", "-65532"}) {
    session_result outcome = run_program(std::string(choice) + "\n5\n");
    // From an answer file, the choice's line is named on standard error, and
    // the status tells a script that an answer went wrong.
    EXPECT_EQ(outcome.status, 1) << choice;
    EXPECT_BYTES_EQ(outcome.output, banner + menu + invalid_choice + menu)
        << choice;
    EXPECT_BYTES_EQ(outcome.error, "zeph: line 1: Invalid Choice!\n") << choice;
  }
}

// Three refusals, for 4, the empty line and 7, bring the menu back three times, but the banner
// stands only at the front.
TEST(CommandLoopTest, TheTitleIsShownOnceOnly) {
  session_result outcome = run_program("4\n\n7\n5\n");
  EXPECT_BYTES_EQ(outcome.output, banner + menu + invalid_choice + menu +
                                      invalid_choice + menu + invalid_choice +
                                      menu);
}

TEST(CommandLoopTest, EndOfInputAtTheMenuEndsWithStatusZero) {
  // The byte 0x1A ends the input just as running out of it does, so the 5 after it is never taken
  // as Exit. That literal is split in two because "\x1a5" would be read as one longer hex escape.
  const struct {
    const char* typed;
    int status;
    const char* error;
  } cases[] = {
      {"", 0, ""},
      {"\x1a", 0, ""},
      // Unless an answer went wrong before.
      {"4\n", 1, "zeph: line 1: Invalid Choice!\n"},
      {"4\n\x1a"
       "5\n",
       1, "zeph: line 1: Invalid Choice!\n"},
  };
  for (const auto& c : cases) {
    session_result outcome = run_program(c.typed);
    EXPECT_FALSE(outcome.returned) << c.typed;
    EXPECT_EQ(outcome.status, c.status) << c.typed;
    EXPECT_BYTES_EQ(outcome.error, c.error) << c.typed;
  }
}

TEST(CommandLoopTest, EndOfInputInsideACommandEndsWithStatusOne) {
  // The delete command opens no file, so this needs no file system. A name
  // that reads as a number is asked for again.
  session_result outcome = run_program("3\n1.CFG\n");
  EXPECT_FALSE(outcome.returned);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_BYTES_EQ(outcome.error,
                  "zeph: line 2: asked again\n" + expected_ended_early);
  EXPECT_EQ(outcome.problems, "");
}

// A 0 leaves that kind of interrupt out, so each case strikes at one place only.
TEST(CommandLoopTest, AnInterruptEndsTheProgramAsTheInterrupt) {
  const struct {
    const char* name;
    const char* typed;
    int at_read;
    int at_pause;
  } cases[] = {
      {"while a question waits", "3\n", 2, 0},
      {"during the pause", "4\n5\n", 0, 1},
  };
  for (const auto& c : cases) {
    fake_console console;
    console.input = c.typed;
    console.interrupt_at_read = c.at_read;
    console.interrupt_at_pause = c.at_pause;
    session_result outcome = run_program(console);
    EXPECT_FALSE(outcome.returned) << c.name;
    EXPECT_TRUE(outcome.by_interrupt) << c.name;
  }
}

TEST(CommandLoopTest, TheMessageIsOnTheScreenWhileThePauseLasts) {
  run_program("4\n5\n");
  // One pause, for the refused 4, and its screen already holds the message but not the second
  // menu: the text must be out before the wait begins.
  ASSERT_EQ(fake_screens_at_pauses().size(), 1u);
  EXPECT_BYTES_EQ(fake_screens_at_pauses()[0],
                  banner + menu + "\n\t\aInvalid Choice!\n");
}

TEST(CommandLoopTest, AnInputThatCannotBeReadEndsWithStatusOne) {
  const struct {
    const char* name;
    const char* typed;
    int fail_at_read;
    // In the second case the answer 3 has already put the SYSTEM line into A.CFG when the next
    // read fails, and that line must survive.
    std::string file;  // what A.CFG holds at the end
    const char* told;  // before the reason
  } cases[] = {
      {"at the menu", "", 1, "(none)", ""},
      // The first read looks for a byte-order mark, the second takes the
      // rest.
      {"inside a command, the file closed with what it holds", "1\nA.CFG\n3\n",
       3, "SYSTEM      = WILDCAT3\r\n",
       "zeph: A.CFG holds an unfinished Create\n"},
  };
  for (const auto& c : cases) {
    // Files left by an earlier run would otherwise show up in the check of A.CFG below.
    fake_files_reset();
    fake_console console;
    console.input = c.typed;
    console.fail_at_read = c.fail_at_read;
    session_result outcome = run_program(console);
    EXPECT_FALSE(outcome.returned) << c.name;
    EXPECT_EQ(outcome.status, 1) << c.name;
    EXPECT_BYTES_EQ(
        outcome.error,
        std::string(c.told) + "zeph: cannot read the answers: Is a directory\n")
        << c.name;
    // The word "(none)" stands for a missing file, which keeps it apart from one that exists but
    // is empty.
    auto found = outcome.files.find("A.CFG");
    EXPECT_BYTES_EQ(found == outcome.files.end() ? "(none)" : found->second,
                    c.file)
        << c.name;
  }
}

// The output must finish with the prompt's own ": " and then a line break, so that whatever the
// terminal shows next starts on a new line. It is the screen being a terminal that counts, even
// when the answers come from a file.
TEST(CommandLoopTest, TheEndOnATerminalBreaksTheLineFirst) {
  const struct {
    const char* name;
    const char* typed;
    bool typed_at_terminal;
    bool screen_terminal;
    int interrupt_at_read;
  } cases[] = {
      {"the end of input at the menu", "", true, true, 0},
      {"the end of input in a command", "3\n", true, true, 0},
      {"an interrupt at the menu", "", true, true, 1},
      {"an interrupt in a command", "3\n", true, true, 2},
      {"answers from a file, watched: the end", "", false, true, 0},
      {"answers from a file, watched: an interrupt", "", false, true, 1},
  };
  for (const auto& c : cases) {
    fake_console console;
    console.input = c.typed;
    console.terminal = c.typed_at_terminal;
    console.screen_terminal = c.screen_terminal;
    console.interrupt_at_read = c.interrupt_at_read;
    session_result outcome = run_program(console);
    EXPECT_FALSE(outcome.returned) << c.name;
    EXPECT_BYTES_EQ(outcome.output.substr(outcome.output.size() - 3), ": \n")
        << c.name;
  }
  // Not on a pipe: what it reads stays as it was.
  for (int interrupt_at_read : {0, 1}) {
    fake_console console;
    console.interrupt_at_read = interrupt_at_read;
    session_result piped = run_program(console);
    EXPECT_BYTES_EQ(piped.output, banner + menu) << interrupt_at_read;
  }
}

TEST(CommandLoopTest, TheTerminalsModesAreSetAtTheStartAndRestoredAtEveryEnd) {
  const struct {
    const char* name;
    const char* typed;
    int interrupt_at_read;
  } cases[] = {
      {"Exit", "5\n", 0},
      {"the end of input at the menu", "", 0},
      {"the end of input inside a command", "3\n", 0},
      {"an interrupt", "3\n", 2},
  };
  for (const auto& c : cases) {
    fake_console console;
    console.input = c.typed;
    console.interrupt_at_read = c.interrupt_at_read;
    fake_system_reset(console);
    bool asked_in_dialog_modes = false;
    // Runs while the program waits for input: the modes must by then be saved and set, and not yet
    // restored.
    fake_on_wait([&] {
      asked_in_dialog_modes = fake_terminal_modes() == "{save}{set}";
    });
    // An end other than Exit leaves the loop by throwing fake_exit; it is caught here so that the
    // modes can be checked after either kind of end.
    try {
      run_command_loop();
    } catch (const fake_exit&) {
    }
    // The hook refers to a local variable of this pass, so it must be gone before that variable
    // is.
    fake_on_wait(nullptr);
    EXPECT_TRUE(asked_in_dialog_modes) << c.name;
    EXPECT_EQ(fake_terminal_modes(), "{save}{set}{restore}") << c.name;
  }
}

}  // namespace
