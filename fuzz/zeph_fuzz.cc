// The fuzz target: each input is the operator's whole typing, fed to the
// program from its start against an in-memory console and file system.
// After each run it checks that the run ended without asking anything after
// the input was over, that no file is left open, and that every file written
// is made of well-formed configuration lines.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "config/config_file.h"
#include "console/menu.h"
#include "testing/file_system_fake.h"
#include "testing/system_fake.h"

namespace {

[[noreturn]] void fail(const std::string& what, const std::string& detail) {
  std::fprintf(stderr, "zeph_fuzz: %s: %s\n", what.c_str(), detail.c_str());
  std::abort();
}

bool is_key_letter(char c) { return c >= 'A' && c <= 'Z'; }

// Checks one line of a configuration file, without its line end.
void check_line(const std::string& name, const std::string& line) {
  if (line.empty()) return;
  constexpr std::size_t key_columns = 12;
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
}

void check_file(const std::string& name, const std::string& content) {
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find("\r\n", start);
    if (end == std::string::npos) fail("last line without CR LF", name);
    check_line(name, content.substr(start, end - start));
    start = end + 2;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  std::string typed(reinterpret_cast<const char*>(data), size);
  // Odd lengths are read in small pieces, so that lines cross the reads.
  std::size_t chunk =
      size % 2 == 1 ? 1 + size % 13 : static_cast<std::size_t>(-1);
  {
    fake_console console;
    console.input = typed;
    console.reads_wait = false;
    console.chunks = {chunk};
    fake_system_reset(console);
  }
  fake_discard_output(true);
  fake_files_reset();
  try {
    run_command_loop();
  } catch (const fake_exit&) {
    // The program ended at the end of its input.
  }
  if (fake_reads_after_end() != 0) fail("input read after its end", "");
  if (config_file != nullptr || fake_file_open()) fail("a file left open", "");
  if (!fake_files_misuse().empty()) fail("file misuse", fake_files_misuse());
  for (const auto& file : fake_files()) check_file(file.first, file.second);
  return 0;
}
