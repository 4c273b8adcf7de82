#include "console/report.h"

#include <charconv>
#include <cstddef>
#include <cstring>

#include "console/hooks.h"
#include "console/screen.h"
#include "platform/system.h"

namespace {

// The lines of input that the questions have taken.
std::size_t lines_taken = 0;

// Copies text into line at *used, less its bell, tabs and line breaks, as
// far as it fits before the line's end.
void append_plain(char (&line)[256], std::size_t* used, const char* text) {
  for (; *text != '\0' && *used < sizeof line - 2; ++text) {
    if (*text != '\a' && *text != '\t' && *text != '\n')
      line[(*used)++] = *text;
  }
}

// Writes "zeph: line N: " and text, less its bell, tabs and line breaks, to
// standard error, then subject, ": " and cause when there is a cause.
void write_error_line(const char* text, const char* subject = "",
                      const char* cause = nullptr) {
  // What the screen shows goes out first, where both reach one terminal.
  flush_screen();
  char line[256] = "zeph: line ";
  std::size_t used = std::strlen(line);
  char* end = std::to_chars(line + used, line + 40, lines_taken).ptr;
  used = static_cast<std::size_t>(end - line);
  append_plain(line, &used, ": ");
  append_plain(line, &used, text);
  if (cause != nullptr) {
    append_plain(line, &used, " ");
    // An empty subject, as an empty name, leaves the cause alone.
    if (*subject != '\0') {
      append_plain(line, &used, subject);
      append_plain(line, &used, ": ");
    }
    append_plain(line, &used, cause);
  }
  line[used++] = '\n';
  line[used] = '\0';
  write_error(line);
}

// write_error_line, then lets the application decide what follows.
void tell_error_output(const char* text, const char* subject = "",
                       const char* cause = nullptr) {
  write_error_line(text, subject, cause);
  after_refusal();
}

}  // namespace

void start_report() { lines_taken = 0; }

void count_input_line() { ++lines_taken; }

std::size_t input_lines_taken() { return lines_taken; }

void tell_refusal(const char* text) {
  write_text(text);
  if (!system_input_is_terminal()) tell_error_output(text);
}

void tell_failure_cause(const char* text, const char* subject,
                        const char* cause) {
  write_text(text);
  if (!system_input_is_terminal()) tell_error_output(text, subject, cause);
}

void tell_refusal_in_words(const char* text, const char* error_text) {
  write_text(text);
  if (!system_input_is_terminal()) tell_error_output(error_text);
}

void tell_answers_astray(const char* text, const char* error_text) {
  write_text(text);
  if (!system_input_is_terminal()) write_error_line(error_text);
}

void note_asked_again() {
  if (!system_input_is_terminal()) tell_error_output("asked again");
}
