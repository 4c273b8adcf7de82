// The fuzz target: each input is a short header and the operator's whole
// typing, fed to the program from its start against an in-memory console and
// file system, several times over:
//
// - in three splittings of the same typing: whole, as from an answer file
//   (one read of all of it, or of a 64 KiB block at a time when longer); one
//   byte a read, every read waiting as for an operator; and in read sizes
//   drawn from the header, every read waiting. The screen, standard error,
//   the files and how the program ended must be the same each time, since
//   where the reads cut the typing is no business of the dialog's.
// - once more in the drawn sizes, with the event that the header names at
//   read or pause N. After an interrupt the program must end by it, with no
//   wait after it but to finish a line that a read was still giving, and
//   every file must hold just what it held at the wait of read or pause N,
//   as the program wrote it out before waiting: an operator who interrupts
//   a question has lost no answered line, and no line comes after. A stop
//   and continue must change nothing but the screen.
//
// After each run it checks that the run asked nothing after the input was
// over, that no file is left open or misused, and that every file is made of
// well-formed configuration lines; at a terminal, also that no value holds a
// control character, since a terminal's answers with one are refused. When
// the run ended at the menu, each file is read back: it checks with no
// error, and its answers write it again.
//
// With --strict and the typing not at a terminal, each command is all or
// nothing: a run that ends inside a command (its event among the ends) says
// so on standard error, and the files hold just what they held as that
// command opened its file; a disk that fills ends the run where a write is
// first seen to fail, which the reads decide: then only the files and the
// end must be the same in every splitting.
//
// The input: 8 header bytes, then the typing (missing header bytes count as
// 0):
//   byte 0     bits 0-2, the event: 1 an interrupt that read N reports;
//              2 an interrupt during read N, which still gives its input;
//              3 an interrupt that cuts pause N short; 4 a stop and continue
//              at read N; other values none. Bit 3: standard input is a
//              terminal (UTF-8 typing, read a line at a time), in every run.
//              Bit 4: the disk fills after 37 times byte 3 plus 1 bytes, in
//              every run, so that writes fail in the middle of a line.
//              Bit 5, with bit 3: the program reads the terminal's keys and
//              edits the line itself. Bit 6: --strict, in every run.
//   bytes 1-2  N - 1, little-endian.
//   byte 3     the seed of the drawn read sizes.
//   byte 4     the first line of the typing to repeat, counting from 0;
//   byte 5     0x80 plus how many lines to repeat; below 0x80, none, so that
//              typing that a mutation shifts into the header (ASCII) does
//              not make every input long;
//   bytes 6-7  how many times those lines stand in all, little-endian, as far
//              as the typing stays within 80 KiB: so that a short input
//              reaches the long sessions that cross the reader's 64 KiB block
//              and fill the screen's queue and the file's line buffer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "config/format.h"
#include "config/reader.h"
#include "config/writer.h"
#include "console/prompt.h"
#include "dialogs/answers_for_file.h"
#include "testing/bytes.h"
#include "testing/file_system_fake.h"
#include "testing/session.h"
#include "testing/system_fake.h"

namespace {

using file_map = std::map<std::string, std::string>;

[[noreturn]] void fail(const std::string& what, const std::string& detail) {
  std::fprintf(stderr, "zeph_fuzz: %s: %s\n", what.c_str(), detail.c_str());
  std::abort();
}

// What arrives during the event's run, in the order of byte 0's values.
enum class event_kind {
  none,
  interrupt_at_read,
  signal_at_read,
  interrupt_at_pause,
  continue_at_read,
};

// The input, decoded.
struct session {
  event_kind event = event_kind::none;
  bool terminal = false;
  bool reads_keys = false;
  bool strict = false;
  // The bytes the disk takes, or 0 when it does not fill.
  std::size_t disk_room = 0;
  int n = 1;
  std::uint8_t seed = 0;
  std::string typed;
};

constexpr std::size_t header_size = 8;
constexpr std::size_t longest_typing = std::size_t{80} * 1024;

// Returns where line (counting from 0) of typed starts, or its size when it
// has fewer lines.
std::string::size_type line_start(const std::string& typed, std::size_t line) {
  std::string::size_type at = 0;
  for (; line > 0 && at < typed.size(); --line) {
    at = typed.find('\n', at);
    at = at == std::string::npos ? typed.size() : at + 1;
  }
  return at;
}

std::string repeat_lines(const std::string& typed, std::size_t first,
                         std::size_t count, std::size_t times) {
  std::size_t begin = line_start(typed, first);
  std::size_t end = line_start(typed, first + count);
  std::size_t block = end - begin;
  if (count == 0 || times < 2 || block == 0 || typed.size() > longest_typing) {
    return typed;
  }
  std::size_t room = longest_typing - (typed.size() - block);
  if (times > room / block) times = room / block;
  std::string result = typed.substr(0, begin);
  result.reserve(typed.size() + (times - 1) * block);
  for (std::size_t i = 0; i < times; ++i) result.append(typed, begin, block);
  result.append(typed, end, std::string::npos);
  return result;
}

session decode(const std::uint8_t* data, std::size_t size) {
  std::uint8_t header[header_size] = {};
  for (std::size_t i = 0; i < header_size && i < size; ++i) header[i] = data[i];
  session s;
  int event = header[0] & 7;
  s.event = event >= 1 && event <= 4 ? static_cast<event_kind>(event)
                                     : event_kind::none;
  s.terminal = (header[0] & 8) != 0;
  s.reads_keys = s.terminal && (header[0] & 0x20) != 0;
  s.strict = (header[0] & 0x40) != 0;
  s.n = 1 + (header[1] | header[2] << 8);
  s.seed = header[3];
  if ((header[0] & 0x10) != 0) s.disk_room = 37u * header[3] + 1;
  std::string typed;
  if (size > header_size) {
    typed.assign(reinterpret_cast<const char*>(data) + header_size,
                 size - header_size);
  }
  std::size_t lines = header[5] & 0x80 ? header[5] & 0x7f : 0;
  s.typed = repeat_lines(typed, header[4], lines,
                         static_cast<std::size_t>(header[6] | header[7] << 8));
  return s;
}

// Read sizes drawn from seed: mostly 1 to 8 bytes, so that CR LF pairs,
// UTF-8 characters and lines are cut everywhere; one in eight up to 300; one
// in 64 up to 70,000, past the reader's block, to move the block boundaries
// of a long typing. Enough of them to cover total bytes.
std::vector<std::size_t> drawn_read_sizes(std::uint8_t seed,
                                          std::size_t total) {
  std::vector<std::size_t> sizes;
  std::uint32_t state = 0x9e3779b9u ^ seed;
  for (std::size_t covered = 0; covered < total;) {
    state = state * 1664525u + 1013904223u;
    std::uint32_t draw = state >> 8;
    std::size_t size = 1 + (draw >> 6) % 8;
    if (draw % 64 == 0) {
      size = 1 + (draw >> 6) % 70000;
    } else if (draw % 8 == 0) {
      size = 1 + (draw >> 6) % 300;
    }
    sizes.push_back(size);
    covered += size;
  }
  return sizes;
}

bool is_key_letter(char c) { return c >= 'A' && c <= 'Z'; }

bool is_control(char c) {
  auto byte = static_cast<unsigned char>(c);
  return (byte < 0x20 && byte != '\t') || byte == 0x7f;
}

// Checks one line of a configuration file, without its line end.
void check_line(const std::string& name, const std::string& line,
                bool at_terminal) {
  if (line.empty()) return;
  std::size_t key_length = 0;
  while (key_length < line.size() && is_key_letter(line[key_length])) {
    ++key_length;
  }
  if (key_length == 0 || key_length > 9) fail("bad key in " + name, line);
  if (line.size() < key_columns + 2 ||
      line.find_first_not_of(' ', key_length) != key_columns ||
      line.compare(key_columns, 2, "= ") != 0) {
    fail("bad padding or '= ' in " + name, line);
  }
  if (line.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
    fail("CR, LF or NUL in a value in " + name, line);
  }
  std::string key = line.substr(0, key_length);
  bool tag_line = key == "IMPORTTAG" || key == "EXPORTTAG";
  std::size_t longest = tag_line ? 79 : key_columns + 2 + 79;
  if (line.size() > longest) fail("line too long in " + name, line);
  if (at_terminal) {
    for (char c : line) {
      if (is_control(c)) fail("a control character typed into " + name, line);
    }
  }
}

void check_file(const std::string& name, const std::string& content,
                bool at_terminal) {
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find("\r\n", start);
    if (end == std::string::npos) fail("last line without CR LF", name);
    check_line(name, content.substr(start, end - start), at_terminal);
    start = end + 2;
  }
}

std::string files_difference(const file_map& a, const file_map& b) {
  for (const auto& file : a) {
    auto other = b.find(file.first);
    if (other == b.end()) return file.first + " only in the first";
    if (other->second != file.second) {
      return file.first + " " + bytes_difference(file.second, other->second);
    }
  }
  for (const auto& file : b) {
    if (a.count(file.first) == 0) return file.first + " only in the second";
  }
  return "";
}

// The bytes the disk of every run takes, or 0 when it does not fill.
std::size_t disk_room = 0;
// Whether every run has --strict, and whether its commands are all or
// nothing: --strict, with the typing not at a terminal.
bool strict_runs = false;
bool all_or_nothing = false;

// The files as they stood when the last configuration file was about to be
// opened, kept by the fake file system's call at each open.
file_map files_at_open;

// The words that end the line that tells what became of a file, after its
// name, and whether they promise the file as it was at its open.
constexpr struct {
  const char* words;
  bool as_it_was;
} file_fates[] = {
    {" is unchanged (", true},
    {" was not made (", true},
    {" could not be put back as it was (", false},
    {" holds an unfinished ", false},
};

// Fails unless an all or nothing run that ends before its command's end
// says so and leaves the files as they were at that command's open. The
// line that tells it is the last one of errors.
void expect_as_at_open(const session_result& result, const std::string& when) {
  std::string last = result.error;
  if (!last.empty()) last.pop_back();
  last = last.substr(last.rfind('\n') + 1);
  for (const auto& fate : file_fates) {
    if (last.rfind("zeph: ", 0) != 0 ||
        last.find(fate.words) == std::string::npos) {
      continue;
    }
    if (!fate.as_it_was) fail("a file was not left as it was " + when, last);
    if (result.files != files_at_open) {
      fail("a command that did not finish changed a file " + when,
           files_difference(files_at_open, result.files));
    }
    return;
  }
}

// Runs the program on console in a fresh file system, with on_wait called
// at each wait, and checks what the run left.
session_result run(fake_console console, bool record_screen,
                   std::function<void()> on_wait) {
  // Copies of a long screen at thousands of pauses would take all the time.
  console.keep_screens_at_pauses = false;
  fake_files_reset();
  if (disk_room != 0) fake_set_room(disk_room);
  session_watch watch;
  watch.record_output = record_screen;
  watch.on_wait = std::move(on_wait);
  watch.options.strict = strict_runs;
  files_at_open.clear();
  fake_on_config_open([] { files_at_open = fake_files(); });
  session_result result = run_program(console, watch);
  if (!result.problems.empty()) fail("a run went wrong", result.problems);
  for (const auto& file : result.files) {
    check_file(file.first, file.second, console.terminal);
  }
  return result;
}

// What the operator is told, once per file, at the first question after a
// write of the file failed.
const std::string write_failure = "\n\t\aError: Can't write file!\n{pause}";
const std::string write_failure_words = "Error: Can't write file!";

// Returns screen without what tells of failed writes, and sets *told to how
// often it was told: a write fails at the first write-out before a wait or
// at the close, and where the reads wait is no business of the dialog's.
std::string without_write_failures(const std::string& screen, int* told) {
  std::string rest;
  *told = 0;
  std::size_t start = 0;
  for (std::size_t at;
       (at = screen.find(write_failure, start)) != std::string::npos;
       start = at + write_failure.size()) {
    rest.append(screen, start, at - start);
    ++*told;
  }
  rest.append(screen, start, std::string::npos);
  return rest;
}

// Returns errors without the lines that tell of failed writes on standard
// error ("zeph: line N: Error: Can't write file!"): their line numbers say
// where the failure was first seen, which the reads decide, as on the
// screen.
std::string without_write_failure_lines(const std::string& errors) {
  const std::string prefix = "zeph: line ";
  const std::string suffix = ": Error: Can't write file!\n";
  std::string rest;
  std::size_t start = 0;
  while (start < errors.size()) {
    std::size_t end = errors.find('\n', start);
    end = end == std::string::npos ? errors.size() : end + 1;
    std::string line = errors.substr(start, end - start);
    std::size_t digits = prefix.size();
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') {
      ++digits;
    }
    bool told_failure = line.compare(0, prefix.size(), prefix) == 0 &&
                        digits > prefix.size() &&
                        line.compare(digits, std::string::npos, suffix) == 0;
    if (!told_failure) rest += line;
    start = end;
  }
  return rest;
}

// Fails unless a and b ended alike; the screens only when with_screen.
void expect_same(const session_result& a, const session_result& b,
                 bool with_screen, const std::string& runs) {
  // A run that ends at the first failed write (a disk that fills, a FULL
  // name) ends where the reads let it be seen.
  bool ends_where_seen =
      strict_runs && (a.output.find(write_failure_words) != std::string::npos ||
                      b.output.find(write_failure_words) != std::string::npos);
  int a_told = 0;
  int b_told = 0;
  std::string a_screen = without_write_failures(a.output, &a_told);
  std::string b_screen = without_write_failures(b.output, &b_told);
  if (with_screen && !ends_where_seen && a_screen != b_screen) {
    fail("the screen differs between " + runs,
         bytes_difference(a_screen, b_screen));
  }
  // Each file that could not be written is told once, at the question after
  // its first failed write or at its close; but when the input ends first,
  // the last file's failure may be first seen as the program ends, and is
  // told on standard error alone.
  int told_apart = a_told > b_told ? a_told - b_told : b_told - a_told;
  if (with_screen && !ends_where_seen &&
      told_apart > (a.returned && b.returned ? 0 : 1)) {
    fail("a failed write is told a different number of times between " + runs,
         std::to_string(a_told) + " and " + std::to_string(b_told));
  }
  std::string a_errors = without_write_failure_lines(a.error);
  std::string b_errors = without_write_failure_lines(b.error);
  if (!ends_where_seen && a_errors != b_errors) {
    fail("standard error differs between " + runs,
         bytes_difference(a_errors, b_errors));
  }
  if (a.files != b.files) {
    fail("the files differ between " + runs,
         files_difference(a.files, b.files));
  }
  if (a.status != b.status || a.by_interrupt != b.by_interrupt) {
    fail("the end differs between " + runs,
         std::to_string(a.status) + (a.by_interrupt ? " by interrupt" : "") +
             " and " + std::to_string(b.status) +
             (b.by_interrupt ? " by interrupt" : ""));
  }
}

// The pauses begun as each wait of a run began, in order: a wait that
// counts one more than the wait before is a pause, the others are reads.
using wait_log = std::vector<int>;

// Returns the index among log's waits of the nth read (or pause), or -1 when
// the run had fewer.
int nth_wait(const wait_log& log, bool pause, int n) {
  int seen = 0;
  for (std::size_t i = 0; i < log.size(); ++i) {
    bool is_pause = log[i] > (i > 0 ? log[i - 1] : 0);
    if (is_pause == pause && ++seen == n) return static_cast<int>(i);
  }
  return -1;
}

// Runs session with its event on console and checks how the run ended
// against reference, the same run without the event.
void check_event(const session& s, fake_console console,
                 const session_result& reference, const wait_log& log) {
  bool at_pause = s.event == event_kind::interrupt_at_pause;
  switch (s.event) {
    case event_kind::interrupt_at_read:
      console.interrupt_at_read = s.n;
      break;
    case event_kind::signal_at_read:
      console.signal_at_read = s.n;
      break;
    case event_kind::interrupt_at_pause:
      console.interrupt_at_pause = s.n;
      break;
    case event_kind::continue_at_read:
      console.continue_at_read = s.n;
      break;
    case event_kind::none:
      return;
  }
  // Every read waits in these runs, so the event comes at a wait: that of
  // read or pause N, whose place among the waits the reference tells, since
  // this run is the reference up to there. At that wait the program has
  // written out; from there to the end it takes no answer, so the files must
  // stay as the snapshot there has them.
  int target = nth_wait(log, at_pause, s.n);
  int waits = 0;
  bool taken = false;
  file_map snapshot;
  session_result ended = run(console, false, [&] {
    if (waits++ == target) {
      snapshot = fake_files();
      taken = true;
    }
  });
  if (s.event == event_kind::continue_at_read || target < 0) {
    // A continue changes nothing but the screen; an event after the end
    // never came.
    expect_same(reference, ended, false, "a run and the same with its event");
    return;
  }
  if (!taken) fail("no wait at the read or pause of the event", "");
  // Only an interrupt that came while a read still gave its input may let the
  // program read on, to the end of the line.
  if (s.event != event_kind::signal_at_read && waits > target + 1) {
    fail("a wait after the interrupt", std::to_string(waits - target - 1));
  }
  if (!ended.by_interrupt) {
    fail("no end by interrupt", "status " + std::to_string(ended.status));
  }
  if (all_or_nothing) {
    expect_as_at_open(ended, "before the interrupt");
    return;
  }
  // One change is the operator's due: an Add interrupted before its
  // confirmation removes the empty file that its own open made, since the
  // operator never agreed to add to it.
  for (auto file = snapshot.begin(); file != snapshot.end();) {
    if (file->second.empty() && ended.files.count(file->first) == 0) {
      file = snapshot.erase(file);
    } else {
      ++file;
    }
  }
  if (ended.files != snapshot) {
    fail("a file changed after the last wait before the interrupt",
         files_difference(snapshot, ended.files));
  }
}

// Reads back each file of a run that ended at the menu, whose dialogs all
// ran to their end: it must check with no error, and its answers, replayed
// beside it, must write it again.
void check_read_back(const file_map& files) {
  for (const auto& written : files) {
    const std::string& name = written.first;
    // Writes to a FULL name fail, so its file is cut; a name that Delete
    // reads as a number is given to it behind "./", which the fake file
    // system does not take; and one with a '!' it cannot delete, which a
    // file of blocks alone needs.
    if (name.rfind("FULL", 0) == 0 || parse_number(name.c_str()) != 0 ||
        name.find('!') != std::string::npos) {
      continue;
    }
    // Either system's rules for the names and the answers' form, as the
    // file's size falls.
    const fake_rules rules = written.second.size() % 2 == 0
                                 ? fake_rules::windows
                                 : fake_rules::posix;
    fake_files_reset();
    fake_follow_rules(rules);
    fake_put_file(name, written.second);
    config_reading found;
    int status = -1;
    session_result answers = run_call({}, [&] {
      found = check_config_file(name.c_str());
      status = write_answers_for(name.c_str());
    });
    if (found.errors) fail("a file of the dialogs has an error", answers.error);
    // A name too long to be typed again is refused.
    if (status != 0) continue;
    fake_files_reset();
    fake_follow_rules(rules);
    fake_put_file(name, written.second);
    fake_console console;
    console.input = answers.output;
    console.reads_wait = false;
    console.keep_screens_at_pauses = false;
    session_watch watch;
    watch.options.strict = true;
    watch.record_output = false;
    session_result again = run_program(console, watch);
    auto file = again.files.find(name);
    if (again.status != 0 || file == again.files.end() ||
        file->second != written.second) {
      fail("the answers of " + name + " write another file",
           file == again.files.end()
               ? again.error
               : bytes_difference(written.second, file->second));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  session s = decode(data, size);
  disk_room = s.disk_room;
  strict_runs = s.strict;
  all_or_nothing = s.strict && !s.terminal;
  fake_console console;
  console.input = s.typed;
  console.terminal = s.terminal;
  console.reads_keys = s.reads_keys;
  // Something for Tab to complete.
  console.files = {"VOXA.CFG", "VOXA2.CFG", "MAIL/", "MAIL/HUB.CFG"};

  fake_console whole = console;
  whole.reads_wait = false;
  fake_console bytes = console;
  bytes.chunks = {1};
  fake_console drawn = console;
  drawn.chunks = drawn_read_sizes(s.seed, s.typed.size());

  session_result by_whole = run(whole, true, nullptr);
  session_result by_bytes = run(bytes, true, nullptr);
  // The drawn splitting is also the event's run without the event.
  wait_log log;
  session_result by_drawn =
      run(drawn, true, [&log] { log.push_back(fake_pauses()); });
  if (all_or_nothing) expect_as_at_open(by_drawn, "at its end");
  expect_same(by_whole, by_bytes, true, "whole reads and one byte a read");
  expect_same(by_whole, by_drawn, true, "whole reads and drawn sizes");

  check_event(s, drawn, by_drawn, log);
  if (by_whole.returned && s.disk_room == 0) check_read_back(by_whole.files);
  // What the fakes hold goes back to the heap, so that libFuzzer does not
  // take it for a leak and run the input again to find one.
  fake_system_reset(fake_console{});
  fake_files_reset();
  return 0;
}
