// End-to-end tests of the program on a terminal: its control sequences,
// the modes that it sets and gives back, UTF-8 typing, Ctrl-D, a stop and a
// continue, a hangup; and under Wine, the Windows console.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/end_to_end.h"
#include "testing/expect_bytes.h"
#include "testing/sessions.h"

namespace end_to_end {
namespace {

TEST_F(ZephTest, ATerminalThatHangsUpEndsTheProgram) {
  if (as_windows_program()) GTEST_SKIP() << "needs a POSIX terminal";
  const struct {
    const char* name;
    std::vector<int> ignored;
    bool sends_sighup;  // false: the hangup is seen by a read before any
    int signal_number;
    int status;
  } cases[] = {
      {"as SIGHUP ends it", {}, true, SIGHUP, -1},
      {"as SIGHUP ends it, seen before SIGHUP", {}, false, SIGHUP, -1},
      // As under nohup: nobody can answer any more.
      {"as the end of input, with SIGHUP ignored", {SIGHUP}, true, 0, 1},
  };
  for (const auto& c : cases) {
    child_options options = on_terminal();
    options.ignored_signals = c.ignored;
    options.terminal_not_controlling = !c.sends_sighup;
    child_process child = start(options);
    send_input(child, "1\nH.CFG\n3\nW\n");
    ASSERT_TRUE(wait_for_output(child, "QWK Directory: ", 10)) << c.name;
    ASSERT_TRUE(wait_until_sleeping(child, 10)) << c.name;
    hang_up(child);
    EXPECT_TRUE(wait_for_end(child, 5)) << c.name;
    child_result result = finish_child(child, 5);
    EXPECT_EQ(result.signal, c.signal_number) << c.name;
    EXPECT_EQ(result.status, c.status) << c.name;
    EXPECT_BYTES_EQ(read_file("H.CFG"),
                    "SYSTEM      = WILDCAT3\r\n"
                    "WORK        = W\r\n")
        << c.name;
  }
}

TEST_F(ZephTest, OnATerminalTheScreenIsClearedAndTheTitleColoured) {
  if (as_windows_program()) GTEST_SKIP() << "needs a POSIX terminal";
  child_process child = start_child(zeph(), directory_, on_terminal());
  type_at_terminal(child, "5\n");
  child_result result = finish_child(child, 10);
  EXPECT_EQ(result.status, 0);
  // The typing is echoed, whatever the terminal's mode was.
  EXPECT_BYTES_EQ(result.output, terminal_banner + menu + "5\n");
}

TEST_F(ZephTest, ATerminalWithoutControlSequencesGetsNone) {
  if (as_windows_program()) GTEST_SKIP() << "needs a POSIX terminal";
  const struct {
    const char* name;
    const char* term;
  } cases[] = {
      {"TERM unset", nullptr},
      {"TERM empty", ""},
      {"TERM=dumb", "dumb"},
  };
  for (const auto& c : cases) {
    child_options options = on_terminal();
    options.term = c.term;
    child_process child = start(options);
    type_at_terminal(child, "5\n");
    child_result result = finish_child(child, 10);
    EXPECT_EQ(result.status, 0) << c.name;
    EXPECT_BYTES_EQ(without_echoes(child, result.output), plain_banner + menu)
        << c.name;
  }
}

TEST_F(ZephTest, ATerminalLeftInAnOddModeStillTakesTheDialog) {
  if (as_windows_program()) GTEST_SKIP() << "needs a POSIX terminal";
  const struct {
    const char* name;
    void (*left)(termios&);
  } cases[] = {
      {"stty raw -echo", [](termios& mode) { cfmakeraw(&mode); }},
      // Enter's carriage return would be dropped, and no answer end.
      {"stty -icrnl", [](termios& mode) { mode.c_iflag &= ~ICRNL; }},
      // A pause in typing would read as the end of the input.
      {"stty -icanon min 0 time 1",
       [](termios& mode) {
         mode.c_lflag &= ~ICANON;
         mode.c_cc[VMIN] = 0;
         mode.c_cc[VTIME] = 1;
       }},
  };
  for (const auto& c : cases) {
    child_options options = on_terminal();
    options.left_mode = c.left;
    child_process child = start(options);
    // Enter sends a carriage return in all these modes.
    ASSERT_TRUE(wait_for_output(child, "Enter Choice: ", 10)) << c.name;
    send_input(child, "2\r");
    // Typed, whatever the mode: echoed, the carriage return as a line feed.
    EXPECT_TRUE(wait_for_output(child, "Enter Choice: 2\n", 10)) << c.name;
    ASSERT_TRUE(wait_for_output(child, "Name of Configuration File: ", 10))
        << c.name;
    // Three times as long as a read of the last mode would wait.
    poll(nullptr, 0, 300);
    send_input(child, "M.CFG\ry\r1\r12\rn\r\r\r\r5\r");
    EXPECT_TRUE(wait_for_end(child, 10)) << c.name;
    termios after{};
    ASSERT_TRUE(read_terminal_mode(child, &after)) << c.name;
    termios left = line_mode_for_test();
    c.left(left);
    // The operator gets the terminal back as it was.
    EXPECT_EQ(after.c_iflag, left.c_iflag) << c.name;
    EXPECT_EQ(after.c_lflag, left.c_lflag) << c.name;
    EXPECT_EQ(after.c_cc[VMIN], left.c_cc[VMIN]) << c.name;
    EXPECT_EQ(after.c_cc[VTIME], left.c_cc[VTIME]) << c.name;
    child_result result = finish_child(child, 10);
    EXPECT_EQ(result.status, 0) << c.name;
    EXPECT_EQ(read_file("M.CFG"), block_lines) << c.name;
    fs::remove(path("M.CFG"));
  }
}

TEST_F(ZephTest, EveryInterruptGivesTheTerminalItsModesBack) {
  if (as_windows_program()) GTEST_SKIP() << "needs a POSIX terminal";
  const struct {
    const char* name;
    int signal_number;
    const char* typed;  // the key that sends it, or nullptr to send it
  } cases[] = {
      {"Ctrl-C", SIGINT, "\x03"},    {"Ctrl-\\", SIGQUIT, "\x1c"},
      {"SIGTERM", SIGTERM, nullptr}, {"SIGUSR1", SIGUSR1, nullptr},
      {"SIGALRM", SIGALRM, nullptr}, {"SIGXCPU", SIGXCPU, nullptr},
  };
  for (const auto& c : cases) {
    child_options options = on_terminal();
    // As a previous program left it.
    options.left_mode = [](termios& mode) { cfmakeraw(&mode); };
    child_process child = start(options);
    ASSERT_TRUE(wait_for_output(child, "Enter Choice: ", 10)) << c.name;
    send_input(child, "1\rQ.CFG\r3\r");
    ASSERT_TRUE(wait_for_output(child, "Work Directory: ", 10)) << c.name;
    ASSERT_TRUE(wait_until_sleeping(child, 10)) << c.name;
    if (c.typed != nullptr) {
      send_input(child, c.typed);
    } else {
      send_signal(child, c.signal_number);
    }
    EXPECT_TRUE(wait_for_end(child, 5)) << c.name;
    termios after{};
    ASSERT_TRUE(read_terminal_mode(child, &after)) << c.name;
    termios left = line_mode_for_test();
    cfmakeraw(&left);
    EXPECT_EQ(after.c_iflag, left.c_iflag) << c.name;
    EXPECT_EQ(after.c_lflag, left.c_lflag) << c.name;
    EXPECT_EQ(finish_child(child, 5).signal, c.signal_number) << c.name;
    EXPECT_BYTES_EQ(read_file("Q.CFG"), "SYSTEM      = WILDCAT3\r\n") << c.name;
    fs::remove(path("Q.CFG"));
  }
}

TEST_F(ZephTest, ATerminalIsReadAsUtf8AndStoredInCodePage437) {
  if (as_windows_program()) GTEST_SKIP() << "needs a POSIX terminal";
  const std::string u_umlaut = "\u00fc";
  const struct {
    const char* name;
    std::string file_name;
    std::string local;  // typed at Local SysOp
    std::string refusal;
    std::string stored;  // LOCSYSOP's value, in code page 437
  } cases[] = {
      {"letters that code page 437 has", "EXAMPLE.CFG",
       "Z\u00fcrich S\u00fcd\n", "",
       "Z\x81rich S\x81"
       "d"},
      {"a character that code page 437 lacks", "EXAMPLE.CFG",
       "\u20acuro\nLocal Operator\n",
       "\a\tAnswer has a character that code page 437 lacks!\n",
       "Local Operator"},
      {"an arrow key", "EXAMPLE.CFG", "ab\x1b[Dc\nLocal Operator\n",
       "\a\tAnswer has a control character! Arrow keys do not edit here.\n",
       "Local Operator"},
      {"79 characters of two bytes each", "EXAMPLE.CFG",
       repeated(u_umlaut, 79) + "\n", "", repeated("\x81", 79)},
      {"80 characters of two bytes each", "EXAMPLE.CFG",
       repeated(u_umlaut, 80) + "\nLocal Operator\n",
       "\a\tAnswer too long! At most 79 characters.\n", "Local Operator"},
      // The file has the name that the operator saw, not its code page 437.
      {"a file name", "Gr\u00fc\u00dfe.CFG", "Local Operator\n", "",
       "Local Operator"},
  };
  const std::string local_question = "\nLocal SysOp: ";
  for (const auto& c : cases) {
    create_session session;
    session.name = c.file_name + "\n";
    session.local = c.local;
    // A line at a time, as a terminal without control sequences is read:
    // line_editor_end_to_end_test.cc has the editor's own.
    child_options options = on_terminal();
    options.term = "dumb";
    child_process child = start(options);
    type_at_terminal(child, session.typed());
    child_result result = finish_child(child, 10);
    EXPECT_EQ(result.status, 0) << c.name;

    std::string file = example_file;
    file.replace(file.find("Local Operator"), 14, c.stored);
    EXPECT_BYTES_EQ(read_file(c.file_name), file) << c.name;

    std::string questions = example_questions;
    questions.insert(questions.find(local_question) + local_question.size(),
                     c.refusal.empty() ? "" : c.refusal + local_question);
    EXPECT_BYTES_EQ(without_echoes(child, result.output),
                    plain_banner + menu + questions + menu)
        << c.name;
    fs::remove(path(c.file_name));
  }
}

TEST_F(ZephTest, ACharacterTypedInTwoPiecesIsTakenWhole) {
  if (as_windows_program()) GTEST_SKIP() << "needs a POSIX terminal";
  child_options options = on_terminal();
  // As "stty -icanon min 1" leaves it; the program reads whole lines all the
  // same.
  options.left_mode = [](termios& mode) { mode.c_lflag &= ~ICANON; };
  child_process child = start(options);
  send_input(child, "1\nCUT.CFG\n3\n");
  ASSERT_TRUE(wait_for_output(child, "Work Directory: ", 10));
  // The first half of the two bytes of \u00fc, read before the second is
  // typed.
  send_input(child, "W\xc3");
  ASSERT_TRUE(wait_until_sleeping(child, 10));
  send_input(child, "\xbc\n");
  ASSERT_TRUE(wait_for_output(child, "QWK Directory: ", 10));
  ASSERT_TRUE(wait_until_sleeping(child, 10));
  EXPECT_EQ(read_file("CUT.CFG"),
            "SYSTEM      = WILDCAT3\r\n"
            "WORK        = W\x81\r\n");
  send_signal(child, SIGTERM);
  EXPECT_EQ(finish_child(child, 10).signal, SIGTERM);
}

TEST_F(ZephTest, CtrlDAtATerminalEndsTheInputOnALineOfItsOwn) {
  if (as_windows_program()) GTEST_SKIP() << "needs a POSIX terminal";
  const struct {
    const char* name;
    std::string typed;
    int status;
    std::string shown;  // after the menu
  } cases[] = {
      {"at the menu", "\x04", 0, "\n"},
      {"inside a dialog", "1\nD.CFG\n3\nW\n\x04", 1,
       first_questions + "\nzeph: D.CFG holds an unfinished Create\n" +
           ended_early},
  };
  for (const auto& c : cases) {
    child_process child = start(on_terminal());
    type_at_terminal(child, c.typed);
    child_result result = finish_child(child, 10);
    EXPECT_EQ(result.status, c.status) << c.name;
    // On a terminal the error's line is among the screen's.
    EXPECT_BYTES_EQ(without_echoes(child, result.output),
                    terminal_banner + menu + c.shown)
        << c.name;
  }
}

TEST_F(ZephTest, AStopAndContinueAtATerminalAsksTheQuestionAgain) {
  if (as_windows_program()) GTEST_SKIP() << "needs a POSIX terminal";
  const struct {
    const char* name;
    // Typed at the question before the stop.
    std::string before;
    // What the output shows from the question on once the program went on.
    std::string shown_again;
    // Typed at the question asked again.
    std::string after;
    // The question and what follows it on the screen, without the echoes.
    std::string screen;
    // The answer the file holds.
    std::string work_line;
  } cases[] = {
      {"nothing typed", "", "\nWork Directory: \nWork Directory: ", "W\n\x04",
       "\nWork Directory: \nWork Directory: \nQWK Directory: \n",
       "WORK        = W\r\n"},
      // Ctrl-D hands over what the line holds so far, without a line end:
      // the terminal's echo of the part, then the question asked again with
      // it.
      {"half an answer sent", "WO\x04",
       "\nWork Directory: WO\nWork Directory: WO", "RK\n\x04",
       "\nWork Directory: \nWork Directory: WO\nQWK Directory: \n",
       "WORK        = WORK\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The terminal's own reading of lines, which Ctrl-D hands over in part.
    child_options options = on_terminal();
    options.term = "dumb";
    child_process child = start(options);
    type_at_terminal(child, "1\nS.CFG\n3\n");
    ASSERT_TRUE(wait_for_output(child, "Work Directory: ", 10)) << c.name;
    if (!c.before.empty()) type_at_terminal(child, c.before);
    ASSERT_TRUE(wait_until_sleeping(child, 10)) << c.name;
    // SIGSTOP, not SIGTSTP: the terminal's only process group has no parent
    // in its session, and such a group is never stopped by SIGTSTP.
    send_signal(child, SIGSTOP);
    ASSERT_TRUE(wait_until_stopped(child, 10)) << c.name;
    send_signal(child, SIGCONT);
    EXPECT_TRUE(wait_for_output(child, c.shown_again, 10)) << c.name;
    type_at_terminal(child, c.after);
    child_result result = finish_child(child, 10);
    EXPECT_EQ(result.status, 1) << c.name;
    EXPECT_BYTES_EQ(without_echoes(child, result.output),
                    plain_banner + menu +
                        "\nName of Configuration File: "
                        "\nWildcat! Version # {2 or 3}: " +
                        c.screen + "zeph: S.CFG holds an unfinished Create\n" +
                        ended_early)
        << c.name;
    EXPECT_BYTES_EQ(read_file("S.CFG"),
                    "SYSTEM      = WILDCAT3\r\n" + c.work_line)
        << c.name;
    fs::remove(path("S.CFG"));
  }
}

TEST_F(ZephTest, AStopGivesTheTerminalItsModesBackAndAContinueTakesThem) {
  if (as_windows_program()) GTEST_SKIP() << "needs a POSIX terminal";
  const struct {
    const char* name;
    const char* term;
    // What a previous program left changed, which the dialog's modes set
    // again and the stop gives back: Enter's carriage return ending no line
    // where the terminal reads lines; lines where the program reads keys.
    void (*left)(termios&);
    bool (*in_dialog_modes)(const termios&);
  } cases[] = {
      {"lines read whole", "dumb",
       [](termios& mode) { mode.c_iflag &= ~ICRNL; },
       [](const termios& mode) { return (mode.c_iflag & ICRNL) != 0; }},
      {"keys read one at a time", "xterm", [](termios&) {},
       [](const termios& mode) { return (mode.c_lflag & ICANON) == 0; }},
  };
  for (const auto& c : cases) {
    child_options options = on_terminal();
    options.job_control = true;
    options.term = c.term;
    options.left_mode = c.left;
    child_process child = start(options);
    type_at_terminal(child, "1\n");
    const std::string question = "\nName of Configuration File: ";
    ASSERT_TRUE(wait_for_output(child, question, 10)) << c.name;
    ASSERT_TRUE(wait_until_sleeping(child, 10)) << c.name;
    termios mode{};
    ASSERT_TRUE(read_terminal_mode(child, &mode)) << c.name;
    EXPECT_TRUE(c.in_dialog_modes(mode)) << c.name << ": the dialog's modes";
    // What Ctrl-Z sends, without the echo that the key would add.
    send_signal(child, SIGTSTP);
    ASSERT_TRUE(wait_until_stopped(child, 10)) << c.name;
    ASSERT_TRUE(read_terminal_mode(child, &mode)) << c.name;
    EXPECT_FALSE(c.in_dialog_modes(mode))
        << c.name << ": the operator's modes while stopped";
    send_signal(child, SIGCONT);  // fg
    EXPECT_TRUE(wait_for_output(child, question + question, 10)) << c.name;
    ASSERT_TRUE(wait_until_sleeping(child, 10)) << c.name;
    ASSERT_TRUE(read_terminal_mode(child, &mode)) << c.name;
    EXPECT_TRUE(c.in_dialog_modes(mode))
        << c.name << ": the dialog's modes again";
    // Enter, as this terminal sends it.
    send_input(child, "T.CFG\r2\r");
    EXPECT_TRUE(wait_for_output(child, "Work Directory: ", 10)) << c.name;
    send_input(child, "\x04");
    child_result result = finish_child(child, 10);
    EXPECT_EQ(result.status, 1) << c.name;
    EXPECT_EQ(read_file("T.CFG"), "SYSTEM      = WILDCAT2\r\n") << c.name;
    fs::remove(path("T.CFG"));
  }
}

TEST_F(ZephTest, AStopAsTheAnswerArrivesLosesNoAnswer) {
  if (as_windows_program()) GTEST_SKIP() << "needs a POSIX terminal";
  // The stop lands while the read hands the answer over, or just after: the
  // answer must be taken all the same, every time.
  for (int attempt = 0; attempt < 25; ++attempt) {
    child_process child = start(on_terminal());
    send_input(child, "1\nS.CFG\n3\n");
    ASSERT_TRUE(wait_for_output(child, "Work Directory: ", 10)) << attempt;
    ASSERT_TRUE(wait_until_sleeping(child, 10)) << attempt;
    send_input(child, "W\n");
    send_signal(child, SIGSTOP);
    ASSERT_TRUE(wait_until_stopped(child, 10)) << attempt;
    send_signal(child, SIGCONT);
    ASSERT_TRUE(wait_for_output(child, "QWK Directory: ", 5)) << attempt;
    send_input(child, "\x04");
    child_result result = finish_child(child, 10);
    EXPECT_EQ(result.status, 1) << attempt;
    ASSERT_BYTES_EQ(read_file("S.CFG"),
                    "SYSTEM      = WILDCAT3\r\n"
                    "WORK        = W\r\n")
        << attempt;
    fs::remove(path("S.CFG"));
  }
}

TEST_F(ZephTest, UnderWineAConsoleIsReadAsUtf8AndStoredInCodePage437) {
  if (!as_windows_program()) GTEST_SKIP() << "needs ZEPH_RUNNER=wine";
  // Wine gives a program on a terminal a console of its own, which draws the
  // screen with control sequences of its own and ends a line at Enter, "\r".
  child_process child = start(on_terminal());
  const char* const exchange[][2] = {
      {"Enter Choice:", "1\r"},
      {"Name of Configuration File:", "B\u00fcro.CFG\r"},
      {"Wildcat! Version # {2 or 3}:", "3\r"},
      {"Work Directory:", "W\r"},
      {"QWK Directory:", "Q\r"},
      {"REP Directory:", "R\r"},
      {"Packer/Unpacker", "3\r"},
      {"Append replies", "y\r"},
      {"ATFilter?", "n\r"},
      {"Verbose?", "y\r"},
      {"TCAN:", "\r"},
      {"Private Name:", "\r"},
      {"Translate:", "\r"},
      {"Local SysOp:", "\u20acuro\r"},
      {"Answer has a character that code page 437 lacks!", "Z\u00fcrich\r"},
      {"Hub SysOp:", "\x03"},  // Ctrl-C
  };
  for (const auto& step : exchange) {
    ASSERT_TRUE(wait_for_output(child, step[0], 30)) << step[0];
    send_input(child, step[1]);
  }
  child_result result = finish_child(child, 30);
  EXPECT_BYTES_CONTAIN(result.output,
                       "\x1b[96m                    \u00ab\u00ab\u00ab "
                       "VOXA Configuration Maker v1.80 "
                       "\u00bb\u00bb\u00bb");
  // 0xC000013A, the status of a program that Ctrl-C ended, in the eight bits
  // of a POSIX exit status.
  EXPECT_EQ(result.status, 0x3a);
  // The name that the operator saw, not its code page 437.
  EXPECT_BYTES_EQ(read_file("B\u00fcro.CFG"),
                  "SYSTEM      = WILDCAT3\r\n"
                  "WORK        = W\r\n"
                  "QWKDIR      = Q\r\n"
                  "REPDIR      = R\r\n"
                  "PACKER      = ARJ a ! , ARJ e -y !\r\n"
                  "APPEND      = Y\r\n"
                  "ATFILTER    = N\r\n"
                  "VERBOSE     = Y\r\n"
                  "LOCSYSOP    = Z\x81rich\r\n");
}

TEST_F(ZephTest, UnderWineTheConsolesOwnColoursComeBackAfterTheTitle) {
  if (!as_windows_program()) GTEST_SKIP() << "needs ZEPH_RUNNER=wine";
  // The operator's colours, chosen in cmd as "color 1E": yellow on blue.
  std::string binary = "Z:" + zeph_nopause().back();
  std::replace(binary.begin(), binary.end(), '/', '\\');
  std::vector<std::string> command = runner_words();
  command.insert(command.end(), {"cmd", "/c", "color 1E & " + binary});
  child_process child = start_child(command, directory_, on_terminal());
  ASSERT_TRUE(wait_for_output(child, "Enter Choice:", 30));
  send_input(child, "5\r");
  child_result result = finish_child(child, 30);
  EXPECT_NE(result.output.find("\x1b[96m                    \u00ab"),
            std::string::npos);
  // Wine's console draws yellow, colour 14, as bright yellow; grey, colour
  // 7, would be its default.
  EXPECT_NE(result.output.find("\x1b[93mAvailable Commands"), std::string::npos)
      << result.output;
}

}  // namespace
}  // namespace end_to_end
