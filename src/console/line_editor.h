// The line editor: at a POSIX terminal that takes control sequences, the
// program reads the keys one at a time and edits the answer as it is typed,
// with the keys that shells know (arrows, Home, End, Ctrl-A and the rest),
// a history of this run's answers, and Tab completing what a completer that
// the question hands it offers. It reads and writes through the system seam
// only, as the rest of the console does.
#ifndef ZEPH_CONSOLE_LINE_EDITOR_H_
#define ZEPH_CONSOLE_LINE_EDITOR_H_

#include <cstddef>
#include <string_view>

// How edit_line's answer came out.
enum class edited_line {
  answer,
  too_long,          // more than the longest answer
  not_in_code_page,  // a character that code page 437 lacks
  ended,             // the input ended (Ctrl-D on an empty line) first
};

// What a completer offered for the line before the cursor, held by the
// editor.
struct completions;

// Offers text (code page 437, size bytes) to offers, as one that could
// stand in place of the part of the line that the completer completes,
// which it begins with.
void offer_completion(completions& offers, const char* text, std::size_t size);

// A completer, which a question hands the editor for Tab: offers found each
// text that could stand in place of the end of typed (the line before the
// cursor, in code page 437), and returns where in typed that end starts.
using line_completer = std::size_t (*)(std::string_view typed,
                                       completions& found);

// Forgets the history and any keys held. Called once when the program
// starts.
void start_line_editor();

// Returns true when the input has ended and no key of it is left to take.
bool line_editor_exhausted();

// Edits one line at the terminal, after prompt, which has been written
// already, until Enter; Tab completes the line with what completes offers,
// or is a character when completes is nullptr. Copies the line into answer, at
// most longest (below 512) characters of it and a NUL, and sets *length to what
// was copied: all of it unless it returns too_long. The line joins the history
// whatever it returns, so that a refused one can be mended.
edited_line edit_line(std::string_view prompt, line_completer completes,
                      char* answer, std::size_t longest, std::size_t* length);

#endif  // ZEPH_CONSOLE_LINE_EDITOR_H_
