/*
 * Checks the exact text that tell and tell_file write, captured by run_call, and the flags that
 * tell leaves in the teller. Each test builds its own teller and details, so none depends on
 * another.
 */
#include "config/diagnostics.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/session.h"

namespace {

TEST(DiagnosticsTest, AValueIsQuotedWithItsControlBytesShownAndCutAfter40) {
  const struct {
    std::string value;
    const char* shown;
  } cases[] = {
      {"yes", "'yes'"},
      {"", "''"},
      {"\x1b[2J\t\x7f", "'^[[2J\t^?'"},
      {std::string(40, 'x'), "'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx'"},
      {std::string(41, 'x'), "'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...'"},
  };
  // The same problem each time, so only the quoted part differs; 40 bytes stay whole, while 41
  // lose the last one to the dots.
  for (const auto& c : cases) {
    teller t{"A.CFG", false, false};
    problem_details d;
    d.key = key_id::append;
    d.fault = value_fault::not_yes_no;
    d.text = c.value.data();
    d.size = c.value.size();
    session_result run =
        run_call({}, [&] { tell(t, 7, problem::bad_value, d); });
    EXPECT_EQ(run.error, std::string("A.CFG:7: error: APPEND is Y or N, not ") +
                             c.shown + "\n")
        << c.value;
    EXPECT_TRUE(t.errors);
    EXPECT_FALSE(t.warnings);
  }
}

TEST(DiagnosticsTest, AWarningIsNotedAsOne) {
  teller t{"A.CFG", false, false};
  session_result run =
      run_call({}, [&] { tell(t, 3, problem::no_system_section); });
  // rfind from position 0 matches only at the start, so the rest of the wording may change freely.
  EXPECT_EQ(run.error.rfind("A.CFG:3: warning: ", 0), 0u) << run.error;
  EXPECT_FALSE(t.errors);
  EXPECT_TRUE(t.warnings);
}

TEST(DiagnosticsTest, ALongNameIsToldWholeWithEveryWordAfterIt) {
  // A path in deep folders, as long as POSIX takes one, or just beyond what
  // one write would have held.
  for (std::size_t length : {4095, 500}) {
    const std::string name(length, 'D');
    // The teller keeps only the pointer, so name must outlive it, as it does within one turn of
    // the loop.
    teller t{name.c_str(), false, false};
    problem_details d;
    d.key = key_id::packer;
    d.fault = value_fault::not_packer;
    d.text = "ZIP";
    d.size = 3;
    session_result run = run_call({}, [&] {
      tell(t, 5, problem::bad_value, d);
      tell_file(name.c_str(), "the file does not exist");
    });
    EXPECT_EQ(run.error.rfind(name +
                                  ":5: error: PACKER is none of the "
                                  "packers' values: 'ZIP'\n" +
                                  name + ":5: note: packer choice 1 or 2: ",
                              0),
              0u)
        << length;
    // The line feed in front shows that the last note ended its line before this message began.
    EXPECT_NE(run.error.find("\nzeph: " + name + ": the file does not exist\n"),
              std::string::npos)
        << length;
  }
}

}  // namespace
