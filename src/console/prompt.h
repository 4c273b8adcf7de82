// The reader: every question the program asks goes through it. It writes
// the prompt, reads one line of the operator's typing and takes it as text,
// as a number or as a yes/no answer.
#ifndef ZEPH_CONSOLE_PROMPT_H_
#define ZEPH_CONSOLE_PROMPT_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/line_editor.h"
#include "console/typing.h"
#include "text/code_page.h"

// The most characters of an answer.
constexpr std::size_t longest_answer = 79;
// Room for an answer and its terminating NUL.
constexpr std::size_t answer_capacity = longest_answer + 1;
using answer_buffer = char[answer_capacity];

// The answer buffer that almost every question reads into; each question
// overwrites the answer before it.
extern answer_buffer input_line;

// Returns true for a byte that an answer may hold: any but a control byte
// other than tab. A carriage return in the input is dropped, never held.
constexpr bool answer_may_hold(unsigned char byte) {
  return !is_control_byte(byte);
}

// Returns true when the size bytes at text can be typed as one answer: at
// most 79 characters, each of which an answer may hold.
bool is_answer_text(const char* text, std::size_t size);

// The most characters of a question's label in a labelled answer file.
constexpr std::size_t longest_label = 79;

// Returns the label of a question asked with prompt: the prompt without
// the line breaks and tabs around it, which are the screen's. A labelled
// answer file (one piped in whose first line carries the first question's
// label) carries the label of its question at the start of each line, and
// its answer after it.
constexpr std::string_view answer_label(std::string_view prompt) {
  auto is_edge = [](char c) { return c == '\n' || c == '\t'; };
  while (!prompt.empty() && is_edge(prompt.front())) prompt.remove_prefix(1);
  while (!prompt.empty() && is_edge(prompt.back())) prompt.remove_suffix(1);
  return prompt;
}

// Returns label without the spaces at its end, as an editor that trims
// them leaves a line that answers with nothing; such a line is taken.
constexpr std::string_view trimmed_label(std::string_view label) {
  while (!label.empty() && label.back() == ' ') label.remove_suffix(1);
  return label;
}

// Hands the reader the prompts of every question that the program asks,
// count of them at prompts, which the caller keeps: a labelled line that
// answers another question is told with that question's label. Called once
// at start; until then such a line is told as one with no label.
void know_question_prompts(const std::string_view* prompts, std::size_t count);

// How prompt_input reads the answer.
enum class prompt_mode { number, yes_no };

// Zero-fills input_line and starts reading standard input afresh, a pipe or
// a file without a byte-order mark in the encoding unmarked (--encoding).
// Called once when the program starts.
void start_input(answer_encoding unmarked = answer_encoding::detect);

// Writes prompt unchanged, reads the next line into buffer and, in number
// mode, returns the line read as a 32-bit decimal number (0 when it has no
// digits); in yes_no mode, upper-cases its first character and returns 0 when
// it is exactly "Y" or "N", otherwise tells the operator and returns -1.
//
// A line that cannot be taken whole is refused and the prompt written
// again, typed at a terminal and read from an answer file alike: one longer
// than 79 characters, or holding a NUL byte, a control character other than
// tab and carriage return, a character that code page 437 lacks (which
// only UTF-8 and UTF-16 can bring), or bytes that are not valid in the
// encoding of the answer file. Never returns once the input has ended or
// an interrupt has arrived: the program ends there.
//
// From a labelled answer file, the answer is what follows the label of
// prompt; a line that carries another label or none, a last line without
// its line end, and an end of the input at a question end the program
// with status 1 (through the app_at_answers_astray hook): every later
// answer would land on the wrong question, or the file was cut short.
//
// While the answer is edited at a terminal, Tab completes it with what
// completer offers; without one, Tab is a character.
//
// The prompt is a string_view, so that a literal's length is known where it
// is written: an answer file may ask the same questions a million times, and
// their prompts are never measured.
std::int32_t prompt_input(std::string_view prompt, answer_buffer& buffer,
                          prompt_mode mode, line_completer completer = nullptr);

// Asks prompt into input_line, for a question whose answer is the text
// itself: no number is worked out of it; Tab completes as prompt_input's
// does. Returns the answer's length.
std::size_t ask(std::string_view prompt, line_completer completer = nullptr);

// Asks prompt as a yes/no question until the answer is valid. Returns 'Y' or
// 'N', which buffer then holds.
char ask_yes_no(std::string_view prompt, answer_buffer& buffer);

// Returns the low 16 bits of value as a signed 16-bit number.
std::int16_t low_16_bits(std::int32_t value);

// Returns the decimal number at the start of text, as a number-mode answer
// reads: after optional white space and one optional sign, the digits up to
// the first non-digit, accumulated modulo 2^32; 0 when there are none.
std::int32_t parse_number(const char* text);

// Upper-cases the letters a to z of text in place; other bytes stay.
void upper_case_letters(char* text);

#endif  // ZEPH_CONSOLE_PROMPT_H_
