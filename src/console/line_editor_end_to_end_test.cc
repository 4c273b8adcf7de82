// End-to-end tests of the line editor in a real pseudo-terminal: the keys
// that edit an answer, the history, Tab's completion, a line that wraps, a
// paste, the line drawn again after a resize and a stop, and the terminal's
// modes given back however the program ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <filesystem>
#include <string>

#include "testing/child_process.h"
#include "testing/end_to_end.h"
#include "testing/expect_bytes.h"
#include "testing/sessions.h"

namespace end_to_end {
namespace {

// The key as a terminal sends it, without a count. The editor's own cursor moves in the expected
// output carry one ("\x1b[1D"), so a key sent and a move drawn can't be mistaken for each other.
const std::string left = "\x1b[D";
const std::string up = "\x1b[A";
// Sixteen columns wide. The tests that wrap a line count on that width, so a change in the
// program's wording moves their row and cursor sums too.
const std::string work_question = "Work Directory: ";

// A terminal of its own with the shell's job control, for the tests of a
// stop.
child_options with_job_control() {
  child_options options = on_terminal();
  options.job_control = true;
  return options;
}

// Takes child, started with_job_control, through Create's first questions,
// file its name, and types "WO" at Work Directory; then Ctrl-Z, which the
// terminal makes SIGTSTP. Fails unless it stopped there.
testing::AssertionResult stopped_at_half_typed_line(child_process& child,
                                                    const std::string& file) {
  send_input(child, "1\r" + file + "\r3\r");
  if (!wait_for_output(child, work_question, 10)) {
    return testing::AssertionFailure() << "no question for the work directory";
  }
  send_input(child, "WO");
  if (!wait_for_output(child, work_question + "WO", 10) ||
      !wait_until_sleeping(child, 10)) {
    return testing::AssertionFailure() << "WO not taken";
  }
  send_input(child, "\x1a");
  if (!wait_until_stopped(child, 10)) {
    return testing::AssertionFailure() << "not stopped by Ctrl-Z";
  }
  return testing::AssertionSuccess();
}

TEST_F(ZephTest, KeysAtATerminalEditTheAnswer) {
  if (as_windows_program()) GTEST_SKIP() << "needs a POSIX terminal";
  const struct {
    const char* name;
    std::string keys;
    std::string work;
  } cases[] = {
      {"Left twice to put a letter in", "C:\\MAIL\\WRK" + left + left + "O\r",
       "C:\\MAIL\\WORK"},
      {"Home and Delete", "XC:\\MAIL\\WORK\x1b[H\x1b[3~\r", "C:\\MAIL\\WORK"},
      {"Ctrl-W and Backspace", "OLD NEW\x17\x7f\r", "OLD"},
      {"Ctrl-Left and Ctrl-E",
       "C:\\WORK\x1b[1;5D"
       "MAIL\\\x05\r",
       "C:\\MAIL\\WORK"},
      {"a function key dropped", "W\x1b[15~ORK\r", "WORK"},
      {"Alt-Backspace", "C:\\MAIL\\OLD\x1b\x7fWORK\r", "C:\\MAIL\\WORK"},
      {"Alt-D and Ctrl-Y",
       "WORK\x01\x1b"
       "dC:\\MAIL\\\x19\r",
       "C:\\MAIL\\WORK"},
      {"Ctrl-T", "C:\\MAIL\\WOKR\x14\r", "C:\\MAIL\\WORK"},
  };
  for (const auto& c : cases) {
    child_process child = start(on_terminal());
    send_input(child, "1\rE.CFG\r3\r");
    ASSERT_TRUE(wait_for_output(child, work_question, 10)) << c.name;
    ASSERT_TRUE(wait_until_sleeping(child, 10)) << c.name;
    send_input(child, c.keys);
    ASSERT_TRUE(wait_for_output(child, "QWK Directory: ", 10)) << c.name;
    ASSERT_TRUE(wait_until_sleeping(child, 10)) << c.name;
    EXPECT_BYTES_EQ(
        read_file("E.CFG"),
        "SYSTEM      = WILDCAT3\r\nWORK        = " + c.work + "\r\n")
        << c.name;
    send_input(child, "\x04");
    EXPECT_EQ(finish_child(child, 10).status, 1) << c.name;
    fs::remove(path("E.CFG"));
  }
}

TEST_F(ZephTest, TheEditorShowsUtf8AndStoresCodePage437) {
  if (as_windows_program()) GTEST_SKIP() << "needs a POSIX terminal";
  child_process child = start(on_terminal());
  send_input(child, "1\rU.CFG\r3\r");
  ASSERT_TRUE(wait_for_output(child, work_question, 10));
  ASSERT_TRUE(wait_until_sleeping(child, 10));
  // The u-umlaut goes in as two bytes of UTF-8, yet one Left must step over it as one character,
  // so that X lands between it and Z. The output then shows the move left, the X, the umlaut drawn
  // again, a step back, and at Enter a step right to the line's end. In the file the umlaut is the
  // single byte 0x81 of code page 437.
  send_input(child, "Z\u00fc" + left + "X\r");
  // What is drawn again after the X goes out in UTF-8 too.
  EXPECT_TRUE(wait_for_output(
      child, work_question + "Z\u00fc\x1b[1DX\u00fc\x1b[1D\x1b[1C\n", 10));
  ASSERT_TRUE(wait_for_output(child, "QWK Directory: ", 10));
  ASSERT_TRUE(wait_until_sleeping(child, 10));
  EXPECT_BYTES_EQ(read_file("U.CFG"),
                  "SYSTEM      = WILDCAT3\r\nWORK        = ZX\x81\r\n");
  send_input(child, "\x04");
  finish_child(child, 10);
}

TEST_F(ZephTest, UpAtATerminalBringsBackAnEarlierAnswer) {
  if (as_windows_program()) GTEST_SKIP() << "needs a POSIX terminal";
  child_process child = start(on_terminal());
  send_input(child, "1\rH.CFG\r3\rC:\\MAIL\\WORK\r");
  ASSERT_TRUE(wait_for_output(child, "QWK Directory: ", 10));
  ASSERT_TRUE(wait_until_sleeping(child, 10));
  // Up, mended; then Up past the newest, to the one before.
  send_input(child, up + "\x7f\x7f\x7f\x7fIN\r" + up + up + "\r");
  ASSERT_TRUE(wait_for_output(child, "Packer/Unpacker", 10));
  ASSERT_TRUE(wait_until_sleeping(child, 10));
  send_input(child, "\x04");
  EXPECT_EQ(finish_child(child, 10).status, 1);
  EXPECT_BYTES_EQ(read_file("H.CFG"),
                  "SYSTEM      = WILDCAT3\r\n"
                  "WORK        = C:\\MAIL\\WORK\r\n"
                  "QWKDIR      = C:\\MAIL\\IN\r\n"
                  "REPDIR      = C:\\MAIL\\WORK\r\n");
}

TEST_F(ZephTest, TabAtATerminalCompletesTheFileName) {
  if (as_windows_program()) GTEST_SKIP() << "needs a POSIX terminal";
  write_file("DOOMED.CFG", "x");
  write_file("KEEP.TXT", "x");
  write_file("VOXA1.CFG", "x");
  write_file("VOXA2.CFG", "x");
  fs::create_directory(path("MAIL"));

  // Delete's question: the one name that fits.
  child_process child = start(on_terminal());
  // Choice 3 deletes a file. DO fits DOOMED.CFG alone, so one Tab completes it. The y is sent
  // before the question it answers has appeared, so keys sent early must be kept for the next
  // question.
  send_input(child, "3\rDO\t\ry\r");
  ASSERT_TRUE(wait_for_output(child, "DELETE this file? ", 10));
  send_input(child, "5\r");
  EXPECT_EQ(finish_child(child, 10).status, 0);
  EXPECT_FALSE(exists("DOOMED.CFG"));
  EXPECT_TRUE(exists("KEEP.TXT"));

  // Delete's again: a directory, then the name in it.
  fs::create_directory(path("HUB"));
  write_file("HUB/GONE.CFG", "x");
  child = start(on_terminal());
  // The first Tab must complete HU to the directory with its slash, since G is typed straight
  // after it and the second Tab has to look inside HUB for GONE.CFG.
  send_input(child, "3\rHU\tG\t\ry\r");
  ASSERT_TRUE(wait_for_output(child, "DELETE this file? ", 10));
  send_input(child, "5\r");
  EXPECT_EQ(finish_child(child, 10).status, 0);
  EXPECT_FALSE(exists("HUB/GONE.CFG"));

  // Create's: a directory, then a name in it.
  child = start(on_terminal());
  send_input(child, "1\rMA\tNEW.CFG\r");
  ASSERT_TRUE(wait_for_output(child, "Wildcat! Version", 10));
  send_input(child, "\x04");
  finish_child(child, 10);
  EXPECT_TRUE(exists("MAIL/NEW.CFG"));

  // Several that fit: what they share, then their list at a second Tab.
  child = start(on_terminal());
  // The first Tab adds what both names share, making VOXA, and the second, with nothing more to
  // add, lists them. The line must survive the list, because 2.CFG is typed onto it next.
  send_input(child, "1\rV\t\t");
  EXPECT_TRUE(wait_for_output(child, "\nVOXA1.CFG  VOXA2.CFG\n", 10));
  send_input(child, "2.CFG\r");
  ASSERT_TRUE(wait_for_output(child, "Wildcat! Version", 10));
  send_input(child, "\x04");
  finish_child(child, 10);
  // The file held an x before. Finding it empty shows that the completed and hand-typed parts
  // joined into exactly this name, and that the file was begun afresh before the version was
  // answered.
  EXPECT_EQ(read_file("VOXA2.CFG"), "");
}

TEST_F(ZephTest, ALongAnswerWrapsAndIsEditedAcrossTheWrap) {
  if (as_windows_program()) GTEST_SKIP() << "needs a POSIX terminal";
  // At 40 columns the first row has room for 24 letters and 54 are typed, which fills two rows
  // with the question. At 20 there is room for 4 and 34 are typed, which takes three rows, so Home
  // has to climb more than one.
  for (unsigned short columns : {40, 20}) {
    SCOPED_TRACE(columns);
    child_options options = on_terminal();
    options.columns = columns;
    child_process child = start(options);
    send_input(child, "1\rW.CFG\r3\r");
    ASSERT_TRUE(wait_for_output(child, work_question, 10));
    ASSERT_TRUE(wait_until_sleeping(child, 10));
    // From the question's 16 columns to the first row's end, and on.
    std::size_t first_row = columns - work_question.size();
    std::string typed(first_row + 30, 'A');
    send_input(child, typed);
    EXPECT_TRUE(wait_for_output(
        child, work_question + std::string(first_row, 'A') + "\r\nAAA", 10));
    // Home, across the wrap, and a letter in front; End, and one more.
    send_input(child, "\x01X\x05Z\r");
    ASSERT_TRUE(wait_for_output(child, "QWK Directory: ", 10));
    ASSERT_TRUE(wait_until_sleeping(child, 10));
    EXPECT_BYTES_EQ(
        read_file("W.CFG"),
        "SYSTEM      = WILDCAT3\r\nWORK        = X" + typed + "Z\r\n");
    send_input(child, "\x04");
    finish_child(child, 10);
    fs::remove(path("W.CFG"));
  }
}

TEST_F(ZephTest, APasteAtATerminalMakesTheFileThatAPipeMakes) {
  if (as_windows_program()) GTEST_SKIP() << "needs a POSIX terminal";
  create_session session;
  std::string typed = session.typed();
  // Each of these must count as one Enter. Were "\r\n" taken as two, an empty answer would slip in
  // after each line and the file would differ.
  for (const char* line_end : {"\r", "\n", "\r\n"}) {
    SCOPED_TRACE(testing::PrintToString(line_end));
    std::string pasted;
    for (char c : typed)
      pasted += c == '\n' ? std::string(line_end) : std::string(1, c);
    child_process child = start(on_terminal());
    ASSERT_TRUE(wait_for_output(child, "Enter Choice: ", 10));
    // The whole session goes in at once, with no wait for the later questions, so keys that arrive
    // ahead of their question must be neither dropped nor reordered.
    send_input(child, pasted);
    child_result result = finish_child(child, 20);
    EXPECT_EQ(result.status, 0);
    EXPECT_BYTES_EQ(read_file("EXAMPLE.CFG"), example_file);
    fs::remove(path("EXAMPLE.CFG"));
  }
}

TEST_F(ZephTest, AResizeAtATerminalDrawsTheLineAgain) {
  if (as_windows_program()) GTEST_SKIP() << "needs a POSIX terminal";
  child_process child = start(on_terminal());
  send_input(child, "1\rR.CFG\r3\r");
  ASSERT_TRUE(wait_for_output(child, work_question, 10));
  send_input(child, "WOK" + left);
  ASSERT_TRUE(wait_for_output(child, work_question + "WOK\x1b[1D", 10));
  // The resize has to come while the editor waits for a key, since the line must be drawn again
  // without one being pressed.
  ASSERT_TRUE(wait_until_sleeping(child, 10));
  resize_terminal(child, 60);
  // Back to the question's row, the row cleared, the question's line and
  // the answer again, the cursor where it was.
  EXPECT_TRUE(
      wait_for_output(child, "\r\x1b[J" + work_question + "WOK\x1b[1D", 10));
  // The R goes in before the K, where Left had put the cursor, so WORK in the file shows that the
  // redraw kept the cursor's place in the text and not just on the screen.
  send_input(child, "R\r");
  ASSERT_TRUE(wait_for_output(child, "QWK Directory: ", 10));
  ASSERT_TRUE(wait_until_sleeping(child, 10));
  EXPECT_BYTES_EQ(read_file("R.CFG"),
                  "SYSTEM      = WILDCAT3\r\nWORK        = WORK\r\n");
  send_input(child, "\x04");
  finish_child(child, 10);
}

TEST_F(ZephTest, CtrlZAndFgAtATerminalKeepTheHalfTypedLine) {
  if (as_windows_program()) GTEST_SKIP() << "needs a POSIX terminal";
  child_process child = start(with_job_control());
  ASSERT_TRUE(stopped_at_half_typed_line(child, "Z.CFG"));
  termios mode{};
  ASSERT_TRUE(read_terminal_mode(child, &mode));
  EXPECT_NE(mode.c_lflag & ICANON, 0u) << "the operator's modes while stopped";
  send_signal(child, SIGCONT);  // fg
  EXPECT_TRUE(wait_for_output(
      child, work_question + "WO\n" + work_question + "WO", 10));
  ASSERT_TRUE(wait_until_sleeping(child, 10));
  send_input(child, "RK\r");
  ASSERT_TRUE(wait_for_output(child, "QWK Directory: ", 10));
  ASSERT_TRUE(wait_until_sleeping(child, 10));
  EXPECT_BYTES_EQ(read_file("Z.CFG"),
                  "SYSTEM      = WILDCAT3\r\nWORK        = WORK\r\n");
  send_input(child, "\x04");
  finish_child(child, 10);
}

TEST_F(ZephTest, KeysTypedWhileStoppedAtATerminalComeAfterTheLineDrawnAgain) {
  if (as_windows_program()) GTEST_SKIP() << "needs a POSIX terminal";
  child_process child = start(with_job_control());
  ASSERT_TRUE(stopped_at_half_typed_line(child, "T.CFG"));
  send_input(child, "RK\r");
  send_signal(child, SIGCONT);  // fg
  EXPECT_TRUE(wait_for_output(
      child, work_question + "WO\n" + work_question + "WORK\n", 10))
      << testing::PrintToString(child.output_text);
  ASSERT_TRUE(wait_for_output(child, "QWK Directory: ", 10));
  ASSERT_TRUE(wait_until_sleeping(child, 10));
  EXPECT_BYTES_EQ(read_file("T.CFG"),
                  "SYSTEM      = WILDCAT3\r\nWORK        = WORK\r\n");
  send_input(child, "\x04");
  finish_child(child, 10);
}

TEST_F(ZephTest, CtrlZBgAndFgAtATerminalDrawTheLineAgainInTheEditorsModes) {
  if (as_windows_program()) GTEST_SKIP() << "needs a POSIX terminal";
  child_process child = start(with_job_control());
  ASSERT_TRUE(stopped_at_half_typed_line(child, "B.CFG"));
  take_terminal_from_job(child);
  send_signal(child, SIGCONT);  // bg
  ASSERT_TRUE(wait_for_output(
      child, work_question + "WO\n" + work_question + "WO", 10));
  // A line typed for the shell, which the job reaches for in the background
  // and is stopped at.
  send_input(child, "RK\n");
  ASSERT_TRUE(wait_until_stopped(child, 10));
  bring_job_to_foreground(child);  // fg
  // The line again, in the editor's modes, before any key is taken.
  EXPECT_TRUE(wait_for_output(child,
                              work_question + "WO\n" + work_question + "WO\n" +
                                  work_question + "WORK\n",
                              10))
      << testing::PrintToString(child.output_text);
  ASSERT_TRUE(wait_for_output(child, "QWK Directory: ", 10));
  ASSERT_TRUE(wait_until_sleeping(child, 10));
  termios mode{};
  ASSERT_TRUE(read_terminal_mode(child, &mode));
  EXPECT_EQ(mode.c_lflag & ICANON, 0u) << "the editor's modes";
  EXPECT_BYTES_EQ(read_file("B.CFG"),
                  "SYSTEM      = WILDCAT3\r\nWORK        = WORK\r\n");
  send_input(child, "\x04");
  finish_child(child, 10);
}

TEST_F(ZephTest, CtrlZAndCtrlCLeaveTheRowsOfAWrappedLineBelowTheCursor) {
  if (as_windows_program()) GTEST_SKIP() << "needs a POSIX terminal";
  // At 40 columns the question's 16 and 50 letters take two rows; Home
  // goes up to the first.
  const std::string home = "\x1b[1A\x1b[10D";
  for (bool stop : {true, false}) {
    SCOPED_TRACE(stop ? "Ctrl-Z" : "Ctrl-C");
    child_options options = on_terminal();
    options.columns = 40;
    options.job_control = true;
    child_process child = start(options);
    send_input(child, "1\rL.CFG\r3\r");
    ASSERT_TRUE(wait_for_output(child, work_question, 10));
    send_input(child, std::string(50, 'A') + "\x01");
    ASSERT_TRUE(wait_for_output(child, home, 10));
    ASSERT_TRUE(wait_until_sleeping(child, 10));
    if (stop) {
      send_input(child, "\x1a");
      ASSERT_TRUE(wait_until_stopped(child, 10));
      send_signal(child, SIGCONT);
      // Down to the line's last row for the shell's word, below the rest.
      EXPECT_TRUE(wait_for_output(child, home + "\n\n" + work_question, 10))
          << testing::PrintToString(child.output_text);
      // Ctrl-K from Home empties the line, for Ctrl-D to end the input.
      send_input(child, "\x0b\x04");
      EXPECT_EQ(finish_child(child, 10).status, 1);
    } else {
      send_input(child, "\x03");
      finish_child(child, 10);
      // Below the line's last row, for the shell's prompt, after what
      // became of the file (the run before left the one backed up).
      EXPECT_BYTES_EQ(child.output_text.substr(child.output_text.rfind(home)),
                      home +
                          "\n\nzeph: L.CFG holds an unfinished Create; the "
                          "file before it is L.CFG.bak\n");
    }
  }
}

TEST_F(ZephTest, AtATerminalThatEditsTheModesComeBackOnEveryWayOut) {
  if (as_windows_program()) GTEST_SKIP() << "needs a POSIX terminal";
  const struct {
    const char* name;
    std::string keys;   // typed after the half-typed choice, or nothing
    int signal_number;  // sent, or 0
    int ended_by;       // the signal that ends it, or 0 for status 0
  } cases[] = {
      {"Exit",
       "\x7f"
       "5\r",
       0, 0},
      {"Ctrl-D", "\x15\x04", 0, 0},
      {"Ctrl-C", "\x03", 0, SIGINT},
      {"Ctrl-\\", "\x1c", 0, SIGQUIT},
      {"SIGTERM", "", SIGTERM, SIGTERM},
      {"SIGHUP", "", SIGHUP, SIGHUP},
  };
  // As a terminal starts: echoing, and Enter's carriage return a line end.
  const auto as_a_terminal_starts = [](termios& mode) {
    mode.c_lflag |= ECHO;
    mode.c_iflag |= ICRNL;
  };
  for (const auto& c : cases) {
    child_options options = on_terminal();
    options.left_mode = as_a_terminal_starts;
    child_process child = start(options);
    ASSERT_TRUE(wait_for_output(child, "Enter Choice: ", 10)) << c.name;
    send_input(child, "1");
    ASSERT_TRUE(wait_for_output(child, "Enter Choice: 1", 10)) << c.name;
    ASSERT_TRUE(wait_until_sleeping(child, 10)) << c.name;
    termios mode{};
    ASSERT_TRUE(read_terminal_mode(child, &mode)) << c.name;
    EXPECT_EQ(mode.c_lflag & (ICANON | ECHO), 0u)
        << c.name << ": the editor's modes";
    EXPECT_EQ(mode.c_iflag & ICRNL, 0u) << c.name << ": the editor's modes";
    send_input(child, c.keys);
    if (c.signal_number != 0) send_signal(child, c.signal_number);
    // The modes are read after the child has ended and before finish_child collects it, so they
    // are the ones it left behind for the shell.
    ASSERT_TRUE(wait_for_end(child, 10)) << c.name;
    ASSERT_TRUE(read_terminal_mode(child, &mode)) << c.name;
    termios left_mode = line_mode_for_test();
    as_a_terminal_starts(left_mode);
    EXPECT_EQ(mode.c_iflag, left_mode.c_iflag) << c.name;
    EXPECT_EQ(mode.c_lflag, left_mode.c_lflag) << c.name;
    // Reading key by key depends on these two as well as on the flags, so giving back the flags
    // alone would not be enough.
    EXPECT_EQ(mode.c_cc[VMIN], left_mode.c_cc[VMIN]) << c.name;
    EXPECT_EQ(mode.c_cc[VTIME], left_mode.c_cc[VTIME]) << c.name;
    child_result result = finish_child(child, 10);
    // A child ended by a signal must still die of that same signal after giving the modes back, so
    // that its parent sees the true cause and not an ordinary exit.
    EXPECT_EQ(result.signal, c.ended_by) << c.name;
    if (c.ended_by == 0) {
      EXPECT_EQ(result.status, 0) << c.name;
    }
  }
}

}  // namespace
}  // namespace end_to_end
