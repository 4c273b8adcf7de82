/*
 * Runs Tab's completion through a whole question: a fake console holds the case's files and typed
 * keys, ask() gets complete_file_name, and the answer left in input_line is compared byte for
 * byte. One table covers which names fit and how far they complete, the other which names are
 * passed over. Each case gets a console of its own, so none depends on another.
 */
#include "dialogs/file_name_completion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/prompt.h"
#include "testing/expect_bytes.h"
#include "testing/session.h"
#include "testing/system_fake.h"

namespace {

// The answer to a question whose name Tab completes, typed at a terminal
// whose directories hold files; "(none)" when none was taken.
std::string completed(const std::string& typed,
                      const std::vector<std::string>& files) {
  fake_console console;
  console.input = typed;
  console.terminal = true;
  console.screen_terminal = true;
  console.reads_keys = true;
  console.files = files;
  // Stays if ask() does not return to the copy below; no case expects it, so that case fails.
  std::string answer = "(none)";
  run_call(console, [&] {
    ask("Q: ", complete_file_name);
    answer = input_line;
  });
  return answer;
}

TEST(FileNameCompletionTest, TabCompletesAFileName) {
  // voxa1.cfg and voxa2.cfg share only "voxa", so "v" stops there; mail/ holds one name without a
  // dot, so a second Tab reaches it.
  const std::vector<std::string> files = {
      "alpha.cfg",     "voxa1.cfg",
      "voxa2.cfg",     "mail/",
      "mail/hub.cfg",  ".hidden",
      "mail/.hub.swp", std::string("Gr\xc3\xbc\xc3\x9f") + "e.cfg"};
  // Three of these after "alXYZ" put the cursor behind "al": Tab completes that part and XYZ stays
  // after it.
  const std::string left = "\x1b[D";
  const struct {
    const char* name;
    std::string typed;
    std::string answer;
  } cases[] = {
      {"the one name that fits", "al\t\r", "alpha.cfg"},
      {"what several share", "v\t\r", "voxa"},
      {"a directory with its slash", "ma\t\r", "mail/"},
      {"into the directory", "ma\t\t\r", "mail/hub.cfg"},
      {"in a directory named", "mail/h\t\r", "mail/hub.cfg"},
      {"none fits", "zz\t\r", "zz"},
      {"a directory that is not there", "none/a\t\r", "none/a"},
      {"hidden names only when asked for", ".h\t\r", ".hidden"},
      {"hidden names not otherwise", "mail/\t\r", "mail/hub.cfg"},
      {"the text before the cursor", "alXYZ" + left + left + left + "\t\r",
       "alpha.cfgXYZ"},
      {"a name in UTF-8", "Gr\t\r",
       "Gr\x81\xe1"
       "e.cfg"},
      {"complete already", "alpha.cfg\t\r", "alpha.cfg"},
  };
  for (const auto& c : cases) {
    EXPECT_BYTES_EQ(completed(c.typed, files), c.answer) << c.name;
  }
}

// The last two rows must complete, so refusing every name would fail too.
TEST(FileNameCompletionTest, ANameThatAnAnswerCouldNotHoldIsNeverCompleted) {
  // Each the one name in the directory, and its first letter typed.
  const struct {
    const char* name;
    std::string file;
    std::string answer;
  } cases[] = {
      {"a carriage return", "cr\rret", "c"},
      {"an escape", "e\x1b[2J", "e"},
      {"a bell", "b\a", "b"},
      {"a line feed", "l\nf", "l"},
      {"a Ctrl-Z", "z\x1az", "z"},
      {"DEL", "d\x7f", "d"},
      // Code page 437 draws its control bytes so: as text they are those.
      {"a smiling face, code page 437's 0x01", "s\xe2\x98\xba", "s"},
      {"a house, code page 437's 0x7f", "h\xe2\x8c\x82", "h"},
      {"a character that code page 437 lacks", "e\xe2\x82\xac", "e"},
      {"bytes that are not UTF-8", "x\xff", "x"},
      {"a tab, which an answer holds", "t\tt", "t\tt"},
      {"code page 437's letters", "\xc3\xa9t\xc3\xa9", "\x82t\x82"},
  };
  for (const auto& c : cases) {
    // An é is two bytes in UTF-8, and one alone would type half a character; a first letter of
    // three bytes would need a further case here.
    std::size_t first = static_cast<unsigned char>(c.file[0]) < 0x80 ? 1 : 2;
    EXPECT_BYTES_EQ(completed(c.file.substr(0, first) + "\t\r", {c.file}),
                    c.answer)
        << c.name;
  }
}

}  // namespace
