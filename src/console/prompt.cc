#include "console/prompt.h"

#include <algorithm>
#include <cstring>

#include "console/hooks.h"
#include "console/input_wait.h"
#include "console/line_editor.h"
#include "console/report.h"
#include "console/screen.h"
#include "console/typing.h"
#include "platform/system.h"
#include "text/append.h"
#include "text/byte_search.h"
#include "text/code_page.h"

answer_buffer input_line;

namespace {

// Input read from standard input that no answer has taken yet. Reading in
// large blocks lets a piped-in answer file go at the speed of the pipe.
char pending[1 << 16];
// Index of the first byte of pending that no answer has taken.
std::size_t pending_start = 0;
// Index one past the last byte read into pending.
std::size_t pending_end = 0;
// What decoding the typing met in the bytes of pending.
input_flaw pending_flaw = input_flaw::none;
// Whether each line a question takes is shown after its prompt: answers
// from a file, watched on a terminal.
bool show_answers = false;
// True once the input has ended, at its end or at a Ctrl-Z byte; nothing is
// read from standard input after that.
bool input_ended = false;
// Whether the line editor reads the answers, at a terminal.
bool editing = false;

// Whether each line carries its question's label before the answer: known
// at the first line of a piped answer file, and never at a terminal, where
// a pasted line is an answer as it stands.
enum class labelling { undecided, bare, labelled };
labelling labels = labelling::bare;
// The prompts of every question, which name the question that a line out
// of step answers.
const std::string_view* known_prompts = nullptr;
std::size_t known_prompt_count = 0;
// The label, less its trailing spaces, that the last line out of step
// carries, or empty when it carries none.
std::string_view astray_label;

// Where the next byte of a kind was found in pending: pending_end when there
// is none, unknown before it was looked for. Most answer files have no
// carriage return, NUL or Ctrl-Z at all, so each is looked for once in a
// block rather than once in every line.
constexpr std::size_t unknown = static_cast<std::size_t>(-1);
std::size_t next_carriage_return = unknown;
std::size_t next_nul = unknown;
std::size_t next_end_mark = unknown;
// Where the next byte that a plain line cannot hold was found, as those
// above.
std::size_t next_special = unknown;
// None of the three lies between the line start where this index was last
// worked out and the index itself, so a line that ends before it needs no
// look for them.
std::size_t plain_end = 0;

// What a line read came to, the worst first when a line has several faults.
enum class line_result {
  answer,
  none,  // the input ended before anything of a line
  // A labelled line that has no line end, and so was cut short.
  cut,
  // A labelled line that carries another question's label, or none.
  out_of_step,
  too_long,
  has_nul,
  not_in_encoding,
  not_in_code_page,
  control_character,
};

// Returns the index of the next byte in pending at or after from, or
// pending_end, with next as what was found before.
std::size_t next_of(std::size_t& next, char byte, std::size_t from) {
  if (next == unknown || next < from) {
    const void* found = std::memchr(pending + from, byte, pending_end - from);
    next = found ? static_cast<std::size_t>(static_cast<const char*>(found) -
                                            pending)
                 : pending_end;
  }
  return next;
}

// Returns true for a byte that a plain line cannot hold: one that an
// answer may not hold (carriage return, NUL and Ctrl-Z among them) other
// than the line feed.
inline bool is_special(unsigned char byte) {
  return byte != '\n' && !answer_may_hold(byte);
}

// Returns true for a control byte that refuses its line: a special byte
// other than the carriage return, which is dropped, NUL, which has its own
// refusal, and Ctrl-Z, which ends the input. An escape sequence or a
// backspace in an answer file would reach the configuration file, and
// whatever shows it, as it stands.
inline bool is_control(unsigned char byte) {
  return is_special(byte) && byte != '\r' && byte != '\0' &&
         byte != static_cast<unsigned char>(end_of_file_byte);
}

// Returns the index of the first special byte in pending at or after from,
// or pending_end. Most blocks of an answer file hold none, and the search
// goes over every one of their bytes: is_special's rule, spelled out
// without a branch.
std::size_t find_special(std::size_t from) {
  const char* found =
      find_byte(pending + from, pending + pending_end,
                [](unsigned char byte, unsigned char /*next*/) {
                  return ((byte < 0x20) & (byte != '\t') & (byte != '\n')) |
                         (byte == 0x7f);
                });
  return static_cast<std::size_t>(found - pending);
}

// Returns true when [begin, end) of pending holds a control byte that
// refuses its line. Looked at only on the slow path, a line at a time.
bool holds_control(std::size_t begin, std::size_t end) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(pending);
  return std::any_of(bytes + begin, bytes + end, is_control);
}

// The question whose line is being read, and the typed bytes of that line
// that the reader took already (a part that Ctrl-D handed over): both
// written again after a stop, since the screen has changed, and what is
// typed next joins them.
std::string_view asked_prompt;
std::string_view asked_typed;

void ask_again_after_stop() {
  write_screen(asked_prompt.data(), asked_prompt.size());
  write_screen(asked_typed.data(), asked_typed.size());
}

// After a resize nothing: the terminal lays its own line out.
constexpr input_redraws line_redraws = {ask_again_after_stop, nullptr};

// Returns true when pending holds input, reading more when it is empty; a
// stop meanwhile writes prompt again, and typed after it.
bool fill_pending(std::string_view prompt, std::string_view typed) {
  if (pending_start < pending_end) return true;
  if (input_ended) return false;
  asked_prompt = prompt;
  asked_typed = typed;
  input_chunk chunk =
      wait_for_input(input_form::lines, pending, sizeof pending, line_redraws);
  if (chunk.event == input_event::end) {
    input_ended = true;
    return false;
  }
  pending_start = 0;
  pending_end = chunk.count;
  pending_flaw = chunk.flaw;
  next_carriage_return = next_nul = next_end_mark = unknown;
  next_special = unknown;
  plain_end = 0;
  return true;
}

// Returns true when the input has ended and nothing of it is left to take.
bool input_exhausted() { return input_ended && pending_start == pending_end; }

// Copies the span [begin, begin + span) of pending into line at *length,
// without its carriage returns, as far as room bytes fit. Returns false
// when it did not fit.
bool take_span(std::size_t begin, std::size_t span, char* line,
               std::size_t room, std::size_t* length) {
  std::size_t end = begin + span;
  bool fits = true;
  while (begin < end) {
    std::size_t run_end =
        std::min(next_of(next_carriage_return, '\r', begin), end);
    std::size_t run = run_end - begin;
    if (run > room - *length) {
      fits = false;
      run = room - *length;
    }
    std::memcpy(line + *length, pending + begin, run);
    *length += run;
    begin = run_end;
    // A carriage return, dropped wherever it stands.
    if (begin < end) ++begin;
  }
  return fits;
}

// Takes the next line into buffer when it lies whole in pending, begins
// with label when labelled, and holds nothing to drop or to refuse, as
// nearly every line of an answer file does; the answer is what follows the
// label. Sets *taken to its length. Returns false, having taken nothing,
// for any other line. A bare file's lines, millions of them, pass no test
// of a label.
template <bool labelled>
bool take_plain_line(answer_buffer& buffer, std::string_view label,
                     std::size_t* taken) {
  std::size_t begin = pending_start;
  if (begin == pending_end || pending_flaw != input_flaw::none) return false;
  const void* line_feed =
      std::memchr(pending + begin, '\n', pending_end - begin);
  if (line_feed == nullptr) return false;
  std::size_t line_end =
      static_cast<std::size_t>(static_cast<const char*>(line_feed) - pending);
  std::size_t length = line_end - begin;
  if (labelled) {
    // The prompt's own bytes against the line's: no copy, no search.
    if (length < label.size() ||
        std::memcmp(pending + begin, label.data(), label.size()) != 0) {
      return false;
    }
    length -= label.size();
  }
  if (length > longest_answer) return false;
  if (line_end > plain_end) {
    if (next_special == unknown || next_special < begin) {
      next_special = find_special(begin);
    }
    plain_end = next_special;
    if (line_end > plain_end) return false;
  }
  std::memcpy(buffer, pending + line_end - length, length);
  buffer[length] = '\0';
  *taken = length;
  pending_start = line_end + 1;
  return true;
}

// What reading a line met in it so far.
struct line_faults {
  bool seen_any;  // anything of a line, if only its line feed
  bool too_long;
  bool has_nul;
  bool has_control;
  input_flaw flaw;
  bool line_feed;  // the line ended at its line feed
};

// The part of a line that pending holds from a start.
struct line_piece {
  std::size_t end;  // where it ends in pending
  bool line_feed;   // it ends at the line's line feed
  bool ends_input;  // it ends at a Ctrl-Z byte, and so does the input
};

// Returns the part of the line that pending holds from begin.
line_piece piece_at(std::size_t begin) {
  const void* line_feed =
      std::memchr(pending + begin, '\n', pending_end - begin);
  line_piece piece{line_feed
                       ? static_cast<std::size_t>(
                             static_cast<const char*>(line_feed) - pending)
                       : pending_end,
                   line_feed != nullptr, false};
  std::size_t end_mark = next_of(next_end_mark, end_of_file_byte, begin);
  if (end_mark < piece.end) {
    // A line feed after the mark is not input: the line ends at the mark.
    piece = {end_mark, false, true};
  }
  return piece;
}

// Notes in faults what the piece of pending from begin holds.
void note_faults(line_faults& faults, std::size_t begin,
                 const line_piece& piece) {
  if (piece.end > begin || piece.line_feed) {
    faults.seen_any = true;
    faults.flaw = std::max(faults.flaw, pending_flaw);
  }
  if (next_of(next_nul, '\0', begin) < piece.end) faults.has_nul = true;
  if (holds_control(begin, piece.end)) faults.has_control = true;
}

// Takes pending past piece. Returns true when the line is complete.
bool pass_piece(const line_piece& piece, line_faults& faults) {
  if (piece.ends_input) {
    // Whatever follows the mark is not input.
    input_ended = true;
    pending_start = pending_end;
    return true;
  }
  if (piece.line_feed) {
    pending_start = piece.end + 1;
    faults.line_feed = true;
    return true;
  }
  pending_start = pending_end;
  return false;
}

// Returns what a line with faults comes to, the worst fault first.
line_result result_of(const line_faults& faults) {
  if (!faults.seen_any) return line_result::none;
  if (faults.too_long) return line_result::too_long;
  if (faults.has_nul) return line_result::has_nul;
  if (faults.flaw == input_flaw::not_in_encoding) {
    return line_result::not_in_encoding;
  }
  if (faults.flaw == input_flaw::not_in_code_page) {
    return line_result::not_in_code_page;
  }
  if (faults.flaw == input_flaw::control_character || faults.has_control) {
    return line_result::control_character;
  }
  return line_result::answer;
}

// Reads one line into line, at most room bytes, without its carriage
// returns and line feed, and sets *length to what it holds. Returns what
// the line met.
line_faults read_whole_line(char* line, std::size_t room,
                            std::string_view prompt, std::size_t* length) {
  *length = 0;
  line_faults faults{false, false, false, false, input_flaw::none, false};
  while (fill_pending(prompt, std::string_view(line, *length))) {
    std::size_t begin = pending_start;
    line_piece piece = piece_at(begin);
    note_faults(faults, begin, piece);
    if (!take_span(begin, piece.end - begin, line, room, length)) {
      faults.too_long = true;
    }
    if (pass_piece(piece, faults)) break;
  }
  return faults;
}

// Returns true when the size bytes at line begin with text.
bool begins_with(const char* line, std::size_t size, std::string_view text) {
  return size >= text.size() &&
         std::memcmp(line, text.data(), text.size()) == 0;
}

// Returns the bytes of line that come before its answer when it carries
// label (all of it, for the label less the spaces that an editor trimmed
// from its end), or -1 when it does not.
std::ptrdiff_t label_part(const char* line, std::size_t size,
                          std::string_view label) {
  if (begins_with(line, size, label)) {
    return static_cast<std::ptrdiff_t>(label.size());
  }
  std::string_view trimmed = trimmed_label(label);
  if (size == trimmed.size() && begins_with(line, size, trimmed)) {
    return static_cast<std::ptrdiff_t>(size);
  }
  return -1;
}

// Returns the longest label of a known question, less its trailing spaces,
// that the size bytes at line begin with, or empty.
std::string_view label_carried(const char* line, std::size_t size) {
  std::string_view found;
  for (std::size_t i = 0; i < known_prompt_count; ++i) {
    std::string_view label = trimmed_label(answer_label(known_prompts[i]));
    if (label.size() > found.size() && begins_with(line, size, label)) {
      found = label;
    }
  }
  return found;
}

// Reads one line into buffer without its carriage returns and line feed, and
// sets *taken to its length. When the line cannot be taken, buffer holds
// what of it fits.
line_result read_bare_line(answer_buffer& buffer, std::string_view prompt,
                           std::size_t* taken) {
  if (take_plain_line<false>(buffer, {}, taken)) return line_result::answer;
  line_faults faults = read_whole_line(buffer, longest_answer, prompt, taken);
  buffer[*taken] = '\0';
  return result_of(faults);
}

// read_bare_line for a file that is labelled, or may be at its first line:
// the answer is what follows label, the label of prompt.
line_result read_labelled_line(answer_buffer& buffer, std::string_view prompt,
                               std::string_view label, std::size_t* taken) {
  if (labels == labelling::labelled &&
      take_plain_line<true>(buffer, label, taken)) {
    return line_result::answer;
  }
  // Room for the longest label and the longest answer behind it.
  char line[longest_label + longest_answer];
  std::size_t length = 0;
  line_faults faults = read_whole_line(line, sizeof line, prompt, &length);
  std::ptrdiff_t before = label_part(line, length, label);
  if (labels == labelling::undecided && faults.seen_any) {
    labels = before >= 0 ? labelling::labelled : labelling::bare;
  }
  std::size_t skip = 0;
  if (labels == labelling::labelled && faults.seen_any) {
    if (!faults.line_feed) return line_result::cut;
    if (before < 0) {
      astray_label = label_carried(line, length);
      // A line that carries its question's label as no label can: the
      // label's own start, its space lost to another character.
      if (astray_label == trimmed_label(label)) astray_label = {};
      return line_result::out_of_step;
    }
    skip = static_cast<std::size_t>(before);
  }
  std::size_t size = length - skip;
  if (size > longest_answer) {
    faults.too_long = true;
    size = longest_answer;
  }
  std::memcpy(buffer, line + skip, size);
  buffer[size] = '\0';
  *taken = size;
  return result_of(faults);
}

// Edits one line at the terminal into buffer, and sets *taken to its
// length. When the line cannot be taken, buffer holds what of it fits.
line_result edit_answer(char* buffer, std::string_view prompt,
                        line_completer completer, std::size_t* taken) {
  switch (edit_line(prompt, completer, buffer, longest_answer, taken)) {
    case edited_line::answer:
      break;
    case edited_line::too_long:
      return line_result::too_long;
    case edited_line::not_in_code_page:
      return line_result::not_in_code_page;
    case edited_line::ended:
      return line_result::none;
  }
  return line_result::answer;
}

// Returns what the operator is told when a line is refused.
const char* refusal(line_result result) {
  switch (result) {
    case line_result::too_long:
      // Cutting the answer could make a long file name open or delete a
      // shorter one, so the whole line is refused.
      return "\a\tAnswer too long! At most 79 characters.\n";
    case line_result::has_nul:
      // A NUL would cut the answer just as surely.
      return "\a\tAnswer has a NUL byte!\n";
    case line_result::not_in_encoding:
    case line_result::not_in_code_page:
      return "\a\tAnswer has a character that code page 437 lacks!\n";
    case line_result::control_character:
      // At a POSIX terminal read a line at a time, an arrow or function key
      // sends one; a console or an editor that edits the line, or an answer
      // file, needs no word on them.
      if (system_input_is_terminal() && !system_console_edits_lines() &&
          !editing) {
        return "\a\tAnswer has a control character! Arrow keys do not edit "
               "here.\n";
      }
      return "\a\tAnswer has a control character!\n";
    case line_result::answer:
    case line_result::none:
    case line_result::cut:
    case line_result::out_of_step:
      break;
  }
  return "";
}

std::int32_t from_unsigned(std::uint32_t value) {
  // Spelled out because converting values above INT32_MAX is
  // implementation-defined before C++20.
  if (value <= 0x7fffffffu) return static_cast<std::int32_t>(value);
  return static_cast<std::int32_t>(value - 0x80000000u) - 0x7fffffff - 1;
}

}  // namespace

bool is_answer_text(const char* text, std::size_t size) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  return size <= longest_answer &&
         std::all_of(bytes, bytes + size, answer_may_hold);
}

void know_question_prompts(const std::string_view* prompts, std::size_t count) {
  known_prompts = prompts;
  known_prompt_count = count;
}

void start_input(answer_encoding unmarked) {
  std::memset(input_line, 0, sizeof input_line);
  pending_start = 0;
  pending_end = 0;
  pending_flaw = input_flaw::none;
  input_ended = false;
  plain_end = 0;
  start_typing(unmarked);
  start_report();
  start_line_editor();
  editing = system_terminal_reads_keys();
  labels = system_input_is_terminal() ? labelling::bare : labelling::undecided;
  astray_label = {};
  // Answers from a file, watched on a terminal: shown as if typed.
  show_answers = !system_input_is_terminal() && system_output_is_terminal();
}

std::int16_t low_16_bits(std::int32_t value) {
  auto low = static_cast<std::uint16_t>(static_cast<std::uint32_t>(value));
  if (low <= 0x7fff) return static_cast<std::int16_t>(low);
  return static_cast<std::int16_t>(static_cast<int>(low) - 0x10000);
}

void upper_case_letters(char* text) {
  for (; *text != '\0'; ++text) *text = upper_case_letter(*text);
}

std::int32_t parse_number(const char* text) {
  const char* p = text;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' ||
         *p == '\r') {
    ++p;
  }
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  std::uint32_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10u + static_cast<std::uint32_t>(*p - '0');
  }
  return from_unsigned(negative ? 0u - value : value);
}

namespace {

// Writes the line that a question took after its prompt, as a terminal's
// echo would have shown it typed, and a line break: control bytes as ^ and
// a letter, so that none of them acts on the screen.
void show_answer(const char* line, std::size_t length) {
  char shown[2 * answer_capacity + 1];
  std::size_t used = show_control_bytes(line, length, shown);
  shown[used++] = '\n';
  write_screen(shown, used);
}

// Takes the next line into buffer, after prompt was written: edited at the
// terminal, or read whole. Sets *taken to its length.
line_result edit_or_read_line(answer_buffer& buffer, std::string_view prompt,
                              line_completer completer, std::size_t* taken) {
  if (!editing) {
    if (labels == labelling::bare) return read_bare_line(buffer, prompt, taken);
    return read_labelled_line(buffer, prompt, answer_label(prompt), taken);
  }
  return edit_answer(buffer, prompt, completer, taken);
}

// Ends the program at the end of the input, before prompt was answered. A
// labelled answer file ends after the Exit that its last command returns
// to, so one that ends at a question was cut short.
[[noreturn]] void end_before_answer(std::string_view prompt) {
  if (labels != labelling::labelled) end_at_end_of_input();
  char words[160] = "the answers end here, before the question \"";
  append_text(words, trimmed_label(answer_label(prompt)));
  append_text(words, "\": the file was cut short");
  tell_answers_astray("\a\tAnswers cut short!\n", words);
  end_at_answers_astray();
}

// Tells of a labelled line that went astray, as result says, for prompt,
// and ends the program.
[[noreturn]] void end_astray(line_result result, std::string_view prompt) {
  if (result == line_result::cut) {
    tell_answers_astray("\a\tAnswers cut short!\n",
                        "the line has no line end: the file was cut short");
    end_at_answers_astray();
  }
  char words[240] = "";
  if (astray_label.empty()) {
    append_text(words, "this line carries no question's label");
  } else {
    append_text(words, "this line answers \"");
    append_text(words, astray_label);
    append_text(words, "\"");
  }
  append_text(words, ", the question is \"");
  append_text(words, trimmed_label(answer_label(prompt)));
  append_text(words, "\"");
  tell_answers_astray("\a\tAnswer out of step with the questions!\n", words);
  end_at_answers_astray();
}

// Asks prompt until a line can be taken into buffer. Returns its length.
std::size_t read_answer(std::string_view prompt, answer_buffer& buffer,
                        line_completer completer) {
  std::size_t length = 0;
  for (;;) {
    // Once the input is known to be over, a question could never be answered.
    if (editing ? line_editor_exhausted() : input_exhausted()) {
      end_before_answer(prompt);
    }
    // What the application has to tell comes before the question.
    before_asking();
    write_screen(prompt.data(), prompt.size());
    line_result result = edit_or_read_line(buffer, prompt, completer, &length);
    // After an interrupt no answer is taken, however much input is waiting.
    if (system_interrupted()) end_at_interrupt();
    if (result == line_result::none) end_before_answer(prompt);
    count_input_line();
    if (result == line_result::cut || result == line_result::out_of_step) {
      end_astray(result, prompt);
    }
    if (show_answers) show_answer(buffer, length);
    if (result == line_result::answer) break;
    if (result == line_result::not_in_encoding) {
      tell_refusal_in_words(refusal(result), input_encoding_fault());
    } else {
      tell_refusal(refusal(result));
    }
  }
  return length;
}

}  // namespace

std::int32_t prompt_input(std::string_view prompt, answer_buffer& buffer,
                          prompt_mode mode, line_completer completer) {
  read_answer(prompt, buffer, completer);
  if (mode == prompt_mode::number) return parse_number(buffer);
  buffer[0] = upper_case_letter(buffer[0]);
  if ((buffer[0] == 'Y' || buffer[0] == 'N') && buffer[1] == '\0') return 0;
  tell_refusal("\a\tInvalid Response! Press Y or N.\n");
  return -1;
}

std::size_t ask(std::string_view prompt, line_completer completer) {
  // The number would be thrown away, so it is not worked out; the length
  // spares the caller a look for the end of the answer. An answer file may
  // ask the same questions a million times.
  return read_answer(prompt, input_line, completer);
}

char ask_yes_no(std::string_view prompt, answer_buffer& buffer) {
  while (prompt_input(prompt, buffer, prompt_mode::yes_no) != 0) {
  }
  return buffer[0];
}
