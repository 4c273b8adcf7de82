// What went wrong with an answer: a refusal or a failure, shown on the
// screen as ever, and, when the answers come from a file rather than a
// terminal, also told on standard error with the number of the input line
// it concerns, so that a script learns which answer went astray.
#ifndef ZEPH_CONSOLE_REPORT_H_
#define ZEPH_CONSOLE_REPORT_H_

#include <cstddef>

// Starts counting the input's lines afresh. Called once at the start.
void start_report();

// Counts one line of input, taken by a question whether or not it was
// refused.
void count_input_line();

// Returns the lines of input that the questions have taken so far: the
// number of the last one.
std::size_t input_lines_taken();

// Queues text for the screen, the message of a refused or failed answer
// (bell, tabs and line breaks as the screen shows them). When standard input
// is not a terminal, also writes "zeph: line N: TEXT" to standard error, TEXT
// being the message without its bell, tabs and line breaks, and calls the
// app_after_refusal hook, which may end the program.
void tell_refusal(const char* text);

// tell_refusal for a failure that the screen's message names but does not
// explain, as the one message of an open that failed: standard error is told
// "zeph: line N: TEXT SUBJECT: CAUSE" ("zeph: line N: TEXT CAUSE" for an
// empty subject).
void tell_failure_cause(const char* text, const char* subject,
                        const char* cause);

// tell_refusal for a refusal whose screen message would name the wrong
// cause in a script's terms: standard error is told "zeph: line N:
// ERROR_TEXT" instead.
void tell_refusal_in_words(const char* text, const char* error_text);

// Queues text for the screen and, when standard input is not a terminal,
// writes "zeph: line N: ERROR_TEXT" to standard error, for a labelled
// answer file that went astray; the caller ends the program.
void tell_answers_astray(const char* text, const char* error_text);

// For an answer that its question asks for again without a message (a
// version other than 2 or 3, a required answer left empty): when standard
// input is not a terminal, writes "zeph: line N: asked again" to standard
// error and calls the app_after_refusal hook.
void note_asked_again();

#endif  // ZEPH_CONSOLE_REPORT_H_
