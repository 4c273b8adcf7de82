// The fuzz target of the configuration reader: each input is one header byte
// and the bytes of a configuration file, read back as --check and --answers
// read one, against the in-memory file system:
//
// - whole, and in reads of the size that the header names, since where the
//   reads cut the file is no business of the reader's: the diagnostics and
//   what was found must be the same;
// - every diagnostic is a line "R.CFG:LINE: error: TEXT" or "R.CFG:LINE:
//   warning: TEXT", or a note "R.CFG:LINE: note: TEXT" after one of its
//   line, and the file has an error exactly when one says so;
// - --answers tells what --check tells, but a warning in place of the error
//   of LF line ends, which it takes for CR LF; it writes nothing for a file
//   with an error, and tells that the answers of conference blocks alone
//   delete the file first; for any other, its answers, replayed beside the
//   file, write the file again byte for byte (without the Ctrl-Z bytes at its
//   end, which the dialogs never write, and with CR LF for each LF alone).
//
// The header: 0 reads the file whole in the second read too; any other value
// N, reads of N bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "config/reader.h"
#include "dialogs/answers_for_file.h"
#include "testing/bytes.h"
#include "testing/file_system_fake.h"
#include "testing/session.h"
#include "testing/system_fake.h"

namespace {

[[noreturn]] void fail(const std::string& what, const std::string& detail) {
  std::fprintf(stderr, "zeph_reader_fuzz: %s: %s\n", what.c_str(),
               detail.c_str());
  std::abort();
}

constexpr char name[] = "R.CFG";

// Checks content as R.CFG in reads of read_size bytes; returns the run and
// what was found in *found.
session_result check(const std::string& content, std::size_t read_size,
                     config_reading* found) {
  fake_files_reset();
  fake_put_file(name, content);
  fake_set_read_size(read_size);
  session_result run = run_call({}, [&] { *found = check_config_file(name); });
  if (!run.problems.empty()) fail("a check went wrong", run.problems);
  return run;
}

// Fails unless every line of errors is a diagnostic of R.CFG; returns true
// when one is an error.
bool check_diagnostics(const std::string& errors) {
  const std::string prefix = std::string(name) + ":";
  bool any_error = false;
  // The line of the error or warning that a note may follow, or "".
  std::string noted;
  for (std::size_t start = 0; start < errors.size();) {
    std::size_t end = errors.find('\n', start);
    if (end == std::string::npos) fail("a diagnostic without its end", errors);
    std::string line = errors.substr(start, end - start);
    std::size_t digits = prefix.size();
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') {
      ++digits;
    }
    bool error = line.compare(digits, 9, ": error: ") == 0;
    bool warning = line.compare(digits, 11, ": warning: ") == 0;
    bool note = line.compare(digits, 8, ": note: ") == 0;
    if (line.compare(0, prefix.size(), prefix) != 0 ||
        digits == prefix.size() || !(error || warning || note)) {
      fail("not a diagnostic", line);
    }
    // A note belongs to the problem before it, of the same line.
    if (note && line.compare(0, digits, noted) != 0) {
      fail("a note that follows no problem of its line", line);
    }
    if (!note) noted = line.substr(0, digits);
    any_error = any_error || error;
    start = end + 1;
  }
  return any_error;
}

// The start of the words of a line ended by LF alone.
const std::string lf_words = "the line ends with LF alone";

constexpr std::size_t name_size = sizeof name - 1;

// Returns the first diagnostic of told whose text after "R.CFG:LINE" begins
// with part, its line end included, or "". A quoted value may hold part too.
std::string told_line(const std::string& told, const std::string& part) {
  for (std::size_t start = 0; start < told.size();) {
    std::size_t end = told.find('\n', start) + 1;
    std::size_t digits = start + name_size + 1;
    while (digits < end && told[digits] >= '0' && told[digits] <= '9') {
      ++digits;
    }
    if (told.compare(digits, part.size(), part) == 0) {
      return told.substr(start, end - start);
    }
    start = end;
  }
  return "";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  std::size_t read_size = size > 0 && data[0] != 0 ? data[0] : std::size_t(-1);
  std::string content;
  if (size > 1) {
    content.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
  }

  config_reading whole;
  config_reading cut;
  session_result by_whole =
      check(content, static_cast<std::size_t>(-1), &whole);
  session_result by_cut = check(content, read_size, &cut);
  if (by_whole.error != by_cut.error) {
    fail("the diagnostics differ between whole reads and reads of " +
             std::to_string(read_size),
         bytes_difference(by_whole.error, by_cut.error));
  }
  if (whole.errors != cut.errors || whole.warnings != cut.warnings) {
    fail("what was found differs between the reads", "");
  }
  if (!by_whole.output.empty()) fail("output from a check", by_whole.output);
  bool told_error = check_diagnostics(by_whole.error);
  if (told_error != whole.errors) {
    fail("an error found but not told, or told but not found", by_whole.error);
  }

  fake_files_reset();
  fake_put_file(name, content);
  int status = -1;
  session_result answers =
      run_call({}, [&] { status = write_answers_for(name); });
  if (!answers.problems.empty()) fail("--answers went wrong", answers.problems);
  // --answers tells what --check tells, but LF line ends, which it takes for
  // the CR LF that they stood for: a warning of its own words in place of
  // the error.
  std::string lf_error = told_line(by_whole.error, ": error: " + lf_words);
  std::string expected_error = by_whole.error;
  bool errors = whole.errors;
  if (!lf_error.empty()) {
    std::string lf_warning = told_line(answers.error, ": warning: " + lf_words);
    if (lf_warning.empty() ||
        lf_warning.compare(0, lf_warning.find(':', name_size + 1), lf_error, 0,
                           lf_error.find(':', name_size + 1)) != 0) {
      fail("LF line ends not warned of by --answers at their line",
           answers.error);
    }
    expected_error.replace(expected_error.find(lf_error), lf_error.size(),
                           lf_warning);
    errors = expected_error.find(": error: ") != std::string::npos;
  }
  // And of a sound file of conference blocks alone, that its answers delete
  // it first.
  std::string lines = content;
  while (!lines.empty() && lines.back() == '\x1a') lines.pop_back();
  if (!errors && !lines.empty() &&
      answers.output.find("Enter Choice: 3") != std::string::npos) {
    expected_error += std::string("zeph: ") + name +
                      ": its answers delete the file before Add writes it "
                      "again, and keep no backup of it: copy it first\n";
  }
  if (answers.error != expected_error) {
    fail("--answers told other than --check",
         bytes_difference(expected_error, answers.error));
  }
  if (errors) {
    if (status != 1 || !answers.output.empty()) {
      fail("answers for a file with an error", answers.output);
    }
  } else {
    if (status != 0) fail("no answers for a sound file", answers.error);
    std::string expected = content;
    while (!expected.empty() && expected.back() == '\x1a') expected.pop_back();
    // Each line end written again as CR LF.
    for (std::size_t at = 0;
         (at = expected.find('\n', at)) != std::string::npos; ++at) {
      if (at == 0 || expected[at - 1] != '\r') expected.insert(at++, "\r");
    }
    fake_files_reset();
    fake_put_file(name, content);
    fake_console console;
    console.input = answers.output;
    console.reads_wait = false;
    session_watch watch;
    watch.options.strict = true;
    watch.record_output = false;
    session_result again = run_program(console, watch);
    if (!again.problems.empty()) fail("a replay went wrong", again.problems);
    if (again.status != 0) fail("the answers do not replay", again.error);
    auto file = again.files.find(name);
    if (file == again.files.end() || file->second != expected) {
      fail("the answers write another file",
           file == again.files.end()
               ? "none"
               : bytes_difference(expected, file->second));
    }
  }
  fake_system_reset(fake_console{});
  fake_files_reset();
  return 0;
}
