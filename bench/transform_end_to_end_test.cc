// The benchmark's transform (bench/transform.c) is a second writer of the
// format: its file, from the same answers, must be the program's byte for
// byte, or the benchmark times a job other than the program's.
#include <string>
#include <vector>

#include "testing/end_to_end.h"
#include "testing/expect_bytes.h"

namespace end_to_end {
namespace {

TEST_F(ZephTest, TheTransformWritesTheFileThatTheProgramWrites) {
  // One character more than the 79 that an answer may have, so the question for HUBSYSOP refuses
  // it and takes the next line, "Hub Operator".
  const std::string long_answer(80, 'h');
  // The typing of whole runs, menu choices included. Numbers are chosen for their parsing: "
  // -0042abc" gives -42, and 99999999999 wraps modulo 2^32 to 1215752191.
  const struct {
    const char* what;
    std::string answers;
  } cases[] = {
      {"the benchmark's create, with every list and both tag lines",
       "1\nT.CFG\n3\nC:\\WORK\nC:\\IN\nC:\\OUT\n3\ny\nn\ny\ntcan 0\ntcan 1\n\n"
       "Private Person\n\ntranslate\n\nLocal Operator\nHub Operator\na\n"
       "Via the Hub\n\nBack to the Hub\nC:\\MAIL.LOG\n2048\ny\n"
       "1\n1\ny\nb\n10\n2\n2\nn\nc\n20\n\n5\n"},
      {"answers asked again, odd numbers, CR LF, and a Ctrl-Z",
       "1\nT.CFG\n4\n2\n\nC:\\W\nC:\\IN\r\nC:\\OUT\n0\n6\n1\nyes\ny\nN\nY\n\n"
       "\n\nLocal Operator\n" +
           long_answer +
           "\nHub Operator\nx\nVia the Hub\n\n\nC:\\MAIL.LOG\n -0042abc\n"
           "maybe\n7\n\nN\n\n\n\n5\r\n\x1a"},
      {"the other packers",
       "1\nT.CFG\n2\nW\nQ\nR\n2\nn\nn\nn\n\n\n\nL\nH\n\n\n"
       "\n\nG\n99999999999\n\n\n5\n"},
      {"ARJ's neighbours",
       "1\nT.CFG\n3\nW\nQ\nR\n4\nn\nn\nn\n\n\n\nL\nH\n\n\n"
       "\n\nG\n0\n\n\n1\nT.CFG\n3\nW\nQ\nR\n5\ny\ny\ny\n\n\n"
       "\nL\nH\n\n\n\n\nG\n1\n\n\n5\n"},
      {"the benchmark's add",
       "2\nT.CFG\ny\n1\n1\ny\nb\n10\n2\n2\nn\nc\n20\n\n5\n"},
  };
  for (const auto& c : cases) {
    std::error_code ignored;
    // Add appends to a file that is there, so each case has to start without one.
    fs::remove(path("T.CFG"), ignored);
    fs::remove(path("T.CFG.bak"), ignored);
    run_child({ZEPH_TRANSFORM}, c.answers, directory_);
    std::string transformed = read_file("T.CFG");
    // The transform's file, already held in memory, goes before the program runs: otherwise Add
    // would append to it, and a program that wrote nothing would be compared with the transform's
    // own output.
    fs::remove(path("T.CFG"), ignored);
    fs::remove(path("T.CFG.bak"), ignored);
    run_child(zeph_nopause(), c.answers, directory_);
    std::string written = read_file("T.CFG");
    // Two empty results would compare equal, so a case in which neither wrote a line must fail
    // here.
    EXPECT_FALSE(written.empty()) << c.what;
    EXPECT_PRED_FORMAT2(bytes_equal, written, transformed) << c.what;
  }
}

}  // namespace
}  // namespace end_to_end
