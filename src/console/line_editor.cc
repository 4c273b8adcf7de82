// The line editor, in the manner of linenoise: the prompt and the answer
// form one line that wraps at the terminal's width, and every change is
// drawn from the first character it touched to the end, so that a key typed
// at the end writes that character alone and the prompt is written once per
// question. The layout is worked out, never asked of the terminal: each
// code page 437 character takes one column, and the prompt's last line
// starts in the first.
//
// The terminal sequences written, all of them ANSI (ECMA-48) and read by
// every terminal that TERM names but "dumb":
//
//   BEL (\a)      rings the bell: a key that means nothing here, a Tab that
//                 finds nothing to complete;
//   CR (\r)       puts the cursor in the first column;
//   CR LF (\r\n)  after a character in the last column, puts the cursor at
//                 the start of the next row at once: terminals hold it in
//                 the last column until the next character comes, where no
//                 cursor movement can count on it;
//   ESC [ n A     moves the cursor n rows up;
//   ESC [ n B     moves the cursor n rows down;
//   ESC [ n C     moves the cursor n columns right;
//   ESC [ n D     moves the cursor n columns left;
//   ESC [ J       erases from the cursor to the end of the screen: what a
//                 shorter line leaves of the longer one;
//   ESC [ H       puts the cursor in the top-left corner, and
//   ESC [ 2 J     erases the whole screen, both for Ctrl-L.
//
// The keys come as the terminal sends them: bytes of UTF-8 for the
// characters, control bytes for Ctrl and a letter, and sequences that start
// with ESC for the others (ESC [ D or ESC O D for Left, say), each of which
// is taken whole, the ones that mean nothing here (function keys) dropped
// with a bell.
#include "console/line_editor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "console/input_wait.h"
#include "console/screen.h"
#include "platform/system.h"
#include "text/code_page.h"

namespace {

// The longest text offered that a completion takes (a file's name and a
// directory's slash, say), and room for it and its NUL.
constexpr std::size_t longest_offer = 256;
using offer_buffer = char[longest_offer + 1];
// The most texts offered that are kept for their list.
constexpr std::size_t listed_room = 256;

}  // namespace

struct completions {
  // The texts kept, and the indexes of the kept ones: a heap, the last in
  // byte order on top, so that those first in byte order are kept however
  // many are offered, in whatever order.
  offer_buffer texts[listed_room];
  std::size_t order[listed_room];
  std::size_t kept;
  // How many were offered, kept or not.
  std::size_t offered;
  // What all the texts offered share at their start, and its length.
  offer_buffer shared;
  std::size_t shared_length;
};

namespace {

// The most characters a line can hold while it is edited: more than an
// answer takes, so that a line too long to be an answer can be refused
// whole and mended, not cut.
constexpr std::size_t line_room = 512;

// A line of text as the editor holds it, in code page 437.
struct edited_text {
  char text[line_room];
  // Whether each character is one that code page 437 lacks, held as '?'.
  bool foreign[line_room];
  std::size_t length;
};

// The line being edited, and the index of the character under the cursor.
edited_text line;
std::size_t cursor = 0;

// The answers given earlier in this run, the newest at history_next - 1, in
// a ring of history_room.
constexpr std::size_t history_room = 32;
edited_text history[history_room];
std::size_t history_count = 0;
std::size_t history_next = 0;
// Which answer the line shows: 0 for the line being typed, n for the nth
// newest; and each line that the walk has left, edits and all, for the walk
// to come back to, as a shell keeps them. The answers themselves stay as
// they were given.
std::size_t history_step = 0;
edited_text walked[history_room + 1];
bool walked_away[history_room + 1];

// What the last kill of this run removed, for Ctrl-Y; whether the key
// before this one was a kill, which this one's joins, as in a shell; and
// whether this key is one.
edited_text killed;
bool kill_before = false;
bool killing = false;

// Keys read but not yet taken, as UTF-8 bytes.
char keys[4096];
std::size_t keys_start = 0;
std::size_t keys_end = 0;
// True once the input has ended: nothing is read after that.
bool keys_ended = false;
// True right after a carriage return, whose line feed (a pasted CR LF) is
// the same Enter.
bool after_carriage_return = false;

// The question's prompt, and the columns of its last line.
std::string_view prompt_text;
std::size_t prompt_columns = 0;
// The width that the line is laid out for.
std::size_t columns = 80;
// Where the terminal's cursor stands, and where what was drawn of the line
// ends, in columns from the start of the prompt's last line.
std::size_t shown_cursor = 0;
std::size_t shown_end = 0;
// What Tab completes with at this question, or nullptr; what it offered;
// and whether the last key was a Tab that could not complete, so that the
// next lists the texts offered.
line_completer completer = nullptr;
completions found;
bool tab_found_several = false;

// Orders indexes of offers' texts as the texts in byte order.
struct texts_in_order {
  const completions& offers;
  bool operator()(std::size_t a, std::size_t b) const {
    return std::strcmp(offers.texts[a], offers.texts[b]) < 0;
  }
};

// What a key does.
enum class key_action {
  insert,
  enter,
  end_mark,  // the DOS end-of-file mark, when it comes as a byte
  left,
  right,
  home,
  end,
  word_left,
  word_right,
  backspace,
  delete_forward,
  ctrl_d,
  kill_to_end,
  kill_to_start,
  kill_spaced_word,  // Ctrl-W's, up to a space or a tab
  kill_word_before,
  kill_word_after,
  yank,
  transpose,
  redraw,
  previous,
  next,
  tab,
  unknown,
  input_ended,
};

struct key {
  key_action action;
  char character;  // for insert
  bool foreign;    // for insert: a character that code page 437 lacks
};

// Returns the width to lay the line out for.
std::size_t terminal_width() {
  int width = system_terminal_columns();
  return width > 0 ? static_cast<std::size_t>(width) : 80;
}

// Returns the column from the prompt's last line's start of index in line.
std::size_t column_of(std::size_t index) { return prompt_columns + index; }

void write_sequence(const char* sequence) {
  write_screen(sequence, std::strlen(sequence));
}

// Writes ESC [ count letter, a cursor movement.
void write_move(std::size_t count, char letter) {
  char sequence[32];
  int size =
      std::snprintf(sequence, sizeof sequence, "\x1b[%zu%c", count, letter);
  write_screen(sequence, static_cast<std::size_t>(size));
}

void ring_bell() { write_sequence("\a"); }

// Tells the system how many rows of what was drawn lie below the cursor.
void note_rows_below() {
  std::size_t row = shown_cursor / columns;
  std::size_t end_row = shown_end / columns;
  system_note_rows_below_cursor(end_row > row ? end_row - row : 0);
}

// Moves the terminal's cursor to column target of the line's layout.
void move_to(std::size_t target) {
  std::size_t row = shown_cursor / columns;
  std::size_t target_row = target / columns;
  if (target_row < row) write_move(row - target_row, 'A');
  if (target_row > row) write_move(target_row - row, 'B');
  std::size_t column = shown_cursor % columns;
  std::size_t target_column = target % columns;
  if (target_column == 0 && column != 0) {
    write_sequence("\r");
  } else if (target_column > column) {
    write_move(target_column - column, 'C');
  } else if (target_column < column) {
    write_move(column - target_column, 'D');
  }
  shown_cursor = target;
  note_rows_below();
}

// After text that ended in the last column, takes the cursor to the next
// row, which then exists for every later movement.
void settle_at_row_end() {
  if (shown_cursor > 0 && shown_cursor % columns == 0) write_sequence("\r\n");
}

// Draws the line from index to its end, erases what is left of a longer
// one, and puts the cursor where it belongs.
void draw_from(std::size_t index) {
  move_to(column_of(index));
  char shown[line_room];
  std::size_t count = line.length - index;
  for (std::size_t i = 0; i < count; ++i) {
    char c = line.text[index + i];
    // A tab's width would depend on where it stands; it shows as a space.
    shown[i] = c == '\t' ? ' ' : c;
  }
  write_screen(shown, count);
  shown_cursor = column_of(line.length);
  settle_at_row_end();
  if (shown_end > shown_cursor) write_sequence("\x1b[J");
  shown_end = shown_cursor;
  move_to(column_of(cursor));
}

// Writes the prompt's last line, then the whole line: the screen holds
// nothing of it where the cursor stands.
void draw_prompt_and_line() {
  write_screen(prompt_text.data() + (prompt_text.size() - prompt_columns),
               prompt_columns);
  shown_cursor = prompt_columns;
  shown_end = prompt_columns;
  settle_at_row_end();
  draw_from(0);
}

// Returns the length of what a and b share at their start.
std::size_t shared_start(const edited_text& a, const edited_text& b) {
  std::size_t same = 0;
  while (same < a.length && same < b.length && a.text[same] == b.text[same] &&
         a.foreign[same] == b.foreign[same]) {
    ++same;
  }
  return same;
}

// Shows text in place of the line, the cursor at its end.
void show_text(const edited_text& text) {
  std::size_t same = shared_start(line, text);
  line = text;
  cursor = line.length;
  draw_from(same);
}

// Inserts count characters of text at the cursor, each foreign (one that
// code page 437 lacks) as foreign[i] says, none when foreign is nullptr.
void insert_text(const char* text, std::size_t count, const bool* foreign) {
  if (count > line_room - line.length) {
    // Far too long to be an answer already, and so refused at Enter: what
    // does not fit is dropped, with a bell.
    ring_bell();
    return;
  }
  std::size_t at = cursor;
  std::memmove(line.text + at + count, line.text + at, line.length - at);
  std::memmove(line.foreign + at + count, line.foreign + at, line.length - at);
  std::memcpy(line.text + at, text, count);
  if (foreign != nullptr) {
    std::memcpy(line.foreign + at, foreign, count);
  } else {
    std::fill(line.foreign + at, line.foreign + at + count, false);
  }
  line.length += count;
  cursor += count;
  draw_from(at);
}

// Erases the characters [from, to) of the line, the cursor at from.
void erase(std::size_t from, std::size_t to) {
  if (from >= to) return;
  std::memmove(line.text + from, line.text + to, line.length - to);
  std::memmove(line.foreign + from, line.foreign + to, line.length - to);
  line.length -= to - from;
  cursor = from;
  draw_from(from);
}

// Erases the characters [from, to) of the line into what Ctrl-Y puts back:
// after what the key before killed, when it was a kill and this one kills
// forward, before it when backward, and in its place otherwise. Killing
// nothing keeps what was killed.
void kill_text(std::size_t from, std::size_t to, bool forward) {
  killing = true;
  if (from >= to) return;
  std::size_t count = to - from;
  // Joined kills never hold more than the line did, but a line's room is
  // all there is.
  if (!kill_before || count > line_room - killed.length) killed.length = 0;
  std::size_t at = forward ? killed.length : 0;
  std::memmove(killed.text + at + count, killed.text + at, killed.length - at);
  std::memmove(killed.foreign + at + count, killed.foreign + at,
               killed.length - at);
  std::memcpy(killed.text + at, line.text + from, count);
  std::memcpy(killed.foreign + at, line.foreign + from, count);
  killed.length += count;
  erase(from, to);
}

// Puts back what the last kill removed, at the cursor.
void yank() {
  if (killed.length == 0) {
    ring_bell();
    return;
  }
  insert_text(killed.text, killed.length, killed.foreign);
}

// Swaps the character before the cursor with the one under it, the cursor
// going on past both; at the end of the line, the last two, as a shell
// does.
void transpose() {
  if (cursor == 0 || line.length < 2) {
    ring_bell();
    return;
  }
  std::size_t at = cursor == line.length ? cursor - 1 : cursor;
  std::swap(line.text[at - 1], line.text[at]);
  std::swap(line.foreign[at - 1], line.foreign[at]);
  cursor = at + 1;
  draw_from(at - 1);
}

void move_cursor(std::size_t to) {
  cursor = to;
  move_to(column_of(cursor));
}

// Returns true for a character that a word is made of, as in a shell.
bool in_word(char c) {
  auto byte = static_cast<unsigned char>(c);
  return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
         (byte >= 'a' && byte <= 'z') || byte >= 0x80;
}

std::size_t word_start_before(std::size_t at) {
  while (at > 0 && !in_word(line.text[at - 1])) --at;
  while (at > 0 && in_word(line.text[at - 1])) --at;
  return at;
}

std::size_t word_end_after(std::size_t at) {
  while (at < line.length && !in_word(line.text[at])) ++at;
  while (at < line.length && in_word(line.text[at])) ++at;
  return at;
}

// Returns true for a space or a tab, which part words as Ctrl-W takes them.
bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Returns where the word before the cursor starts, words being what blanks
// part, as Ctrl-W takes them in a shell.
std::size_t spaced_word_start() {
  std::size_t at = cursor;
  while (at > 0 && is_blank(line.text[at - 1])) --at;
  while (at > 0 && !is_blank(line.text[at - 1])) --at;
  return at;
}

// Returns the history's nth newest answer, n from 1.
const edited_text& from_history(std::size_t n) {
  return history[(history_next + history_room - n) % history_room];
}

void remember(const edited_text& text) {
  if (text.length == 0) return;
  if (history_count > 0) {
    const edited_text& newest = from_history(1);
    if (shared_start(newest, text) == text.length &&
        newest.length == text.length) {
      return;
    }
  }
  history[history_next] = text;
  history_next = (history_next + 1) % history_room;
  history_count = std::min(history_count + 1, history_room);
}

void walk_history(bool older) {
  if (older ? history_step == history_count : history_step == 0) {
    ring_bell();
    return;
  }
  walked[history_step] = line;
  walked_away[history_step] = true;
  history_step = older ? history_step + 1 : history_step - 1;
  show_text(walked_away[history_step] ? walked[history_step]
                                      : from_history(history_step));
}

// Draws the line again after the terminal changed its width: up to the
// prompt's row as the old width laid it out, then all of it afresh.
void draw_again_for_width() {
  std::size_t rows = shown_cursor / columns;
  if (rows > 0) write_move(rows, 'A');
  write_sequence("\r\x1b[J");
  columns = terminal_width();
  draw_prompt_and_line();
}

// Draws the question again after a stop, as the reader always has: the
// screen has changed meanwhile, and the cursor is on a line of its own.
void draw_again_after_stop() {
  columns = terminal_width();
  write_screen(prompt_text.data(), prompt_text.size());
  shown_cursor = prompt_columns;
  shown_end = prompt_columns;
  settle_at_row_end();
  draw_from(0);
}

constexpr input_redraws key_redraws = {draw_again_after_stop,
                                       draw_again_for_width};

// Reads more keys after those held. Returns false once the input has ended.
bool read_more_keys() {
  if (keys_ended) return false;
  std::size_t held = keys_end - keys_start;
  std::memmove(keys, keys + keys_start, held);
  keys_start = 0;
  keys_end = held;
  input_chunk got = wait_for_input(input_form::keys, keys + held,
                                   sizeof keys - held, key_redraws);
  if (got.event == input_event::end) {
    keys_ended = true;
    return false;
  }
  keys_end += got.count;
  return true;
}

// Takes the next byte of the keys into *byte. Returns false at the end.
bool next_byte(unsigned char* byte) {
  if (keys_start == keys_end && !read_more_keys()) return false;
  *byte = static_cast<unsigned char>(keys[keys_start++]);
  return true;
}

// The keys that send an escape sequence, by what follows the ESC: as xterm,
// the Linux console, rxvt, screen and tmux send them, in the normal and the
// keypad ("application") forms.
struct escape_key {
  std::string_view sequence;
  key_action action;
};
constexpr escape_key escape_keys[] = {
    {"[A", key_action::previous},
    {"OA", key_action::previous},
    {"[B", key_action::next},
    {"OB", key_action::next},
    {"[C", key_action::right},
    {"OC", key_action::right},
    {"[D", key_action::left},
    {"OD", key_action::left},
    {"[H", key_action::home},
    {"OH", key_action::home},
    {"[1~", key_action::home},
    {"[7~", key_action::home},
    {"[F", key_action::end},
    {"OF", key_action::end},
    {"[4~", key_action::end},
    {"[8~", key_action::end},
    {"[3~", key_action::delete_forward},
    // Ctrl-Right and Ctrl-Left, Alt-Right and Alt-Left, Alt-F and Alt-B.
    {"[1;5C", key_action::word_right},
    {"[1;5D", key_action::word_left},
    {"[5C", key_action::word_right},
    {"[5D", key_action::word_left},
    {"Oc", key_action::word_right},
    {"Od", key_action::word_left},
    {"[1;3C", key_action::word_right},
    {"[1;3D", key_action::word_left},
    {"f", key_action::word_right},
    {"F", key_action::word_right},
    {"b", key_action::word_left},
    {"B", key_action::word_left},
    {"d", key_action::kill_word_after},
    {"D", key_action::kill_word_after},
};

// Returns true when byte, the length-th after the ESC of an ESC [ sequence,
// is not its last. The Linux console's F1 to F5 are ESC [ [ and a
// letter, and rxvt ends the shifted keys with a $, which would otherwise
// take the next key in.
bool sequence_goes_on(unsigned char byte, std::size_t length) {
  if (length == 2 && byte == '[') return true;
  return byte >= 0x20 && byte <= 0x3f && byte != '$';
}

// Takes what follows an ESC into sequence, at most capacity bytes of it (the
// rest of a longer one is taken and dropped): after ESC [ its parameter and
// intermediate bytes to the final one, after ESC O one byte more, else the
// one byte. Returns its length, or 0 when the input ended first.
std::size_t take_escape_sequence(char* sequence, std::size_t capacity) {
  std::size_t length = 0;
  unsigned char byte = 0;
  while (next_byte(&byte)) {
    if (length < capacity) sequence[length] = static_cast<char>(byte);
    ++length;
    bool goes_on = length == 1
                       ? (byte == '[' || byte == 'O')
                       : sequence[0] == '[' && sequence_goes_on(byte, length);
    if (!goes_on) return std::min(length, capacity);
  }
  return 0;
}

// Takes a character of more than one byte of UTF-8, first among them.
key read_character() {
  for (;;) {
    char character = 0;
    decoded_text decoded = decode_utf8_line(
        keys + keys_start, keys_end - keys_start, &character, 1, !keys_ended);
    if (decoded.written > 0) {
      keys_start += decoded.used;
      // Code page 437's upper half holds no control character.
      return {key_action::insert, character,
              decoded.flaw >= input_flaw::not_in_code_page};
    }
    // Cut by the read: the rest comes in the next.
    read_more_keys();
  }
}

// Takes the rest of a key that starts with ESC.
key read_escape() {
  unsigned char first = 0;
  if (!next_byte(&first)) return {key_action::input_ended, 0, false};
  // Alt-Backspace, as Backspace sends it (DEL or Ctrl-H) after the ESC.
  if (first == 0x7f || first == 0x08) {
    return {key_action::kill_word_before, 0, false};
  }
  --keys_start;
  // The Escape key alone, and then a key that sends another control byte
  // (Enter, an arrow's own ESC): the Escape dropped, that key taken as
  // itself, never swallowed or its sequence typed.
  if (first < 0x20) return {key_action::unknown, 0, false};
  // Alt and a character beyond ASCII: dropped, all the bytes of it.
  if (first >= 0x80) {
    read_character();
    return {key_action::unknown, 0, false};
  }
  char sequence[8];
  std::size_t length = take_escape_sequence(sequence, sizeof sequence);
  if (length == 0) return {key_action::input_ended, 0, false};
  std::string_view taken(sequence, length);
  const escape_key* known =
      std::find_if(std::begin(escape_keys), std::end(escape_keys),
                   [&](const escape_key& k) { return k.sequence == taken; });
  if (known == std::end(escape_keys)) return {key_action::unknown, 0, false};
  return {known->action, 0, false};
}

// Returns what a control byte does.
key control_key(unsigned char byte) {
  switch (byte) {
    case 0x01:  // Ctrl-A
      return {key_action::home, 0, false};
    case 0x02:  // Ctrl-B
      return {key_action::left, 0, false};
    case 0x04:  // Ctrl-D
      return {key_action::ctrl_d, 0, false};
    case 0x05:  // Ctrl-E
      return {key_action::end, 0, false};
    case 0x06:  // Ctrl-F
      return {key_action::right, 0, false};
    case 0x08:  // Ctrl-H, Backspace on some terminals
    case 0x7f:  // Backspace
      return {key_action::backspace, 0, false};
    case '\t':
      return {key_action::tab, '\t', false};
    case '\n':
    case '\r':
      return {key_action::enter, 0, false};
    case 0x0b:  // Ctrl-K
      return {key_action::kill_to_end, 0, false};
    case 0x0c:  // Ctrl-L
      return {key_action::redraw, 0, false};
    case 0x0e:  // Ctrl-N
      return {key_action::next, 0, false};
    case 0x10:  // Ctrl-P
      return {key_action::previous, 0, false};
    case 0x14:  // Ctrl-T
      return {key_action::transpose, 0, false};
    case 0x15:  // Ctrl-U
      return {key_action::kill_to_start, 0, false};
    case 0x17:  // Ctrl-W
      return {key_action::kill_spaced_word, 0, false};
    case 0x19:  // Ctrl-Y
      return {key_action::yank, 0, false};
    case 0x1a:  // Ctrl-Z as a byte, where the terminal does not stop on it
      return {key_action::end_mark, 0, false};
    case 0x1b:
      return read_escape();
    default:
      return {key_action::unknown, 0, false};
  }
}

// Takes the next key, reading when none is held.
key next_key() {
  for (;;) {
    unsigned char byte = 0;
    if (!next_byte(&byte)) return {key_action::input_ended, 0, false};
    bool line_feed_of_pair = byte == '\n' && after_carriage_return;
    after_carriage_return = byte == '\r';
    if (line_feed_of_pair) continue;
    if (byte >= 0x20 && byte < 0x7f) {
      return {key_action::insert, static_cast<char>(byte), false};
    }
    if (byte < 0x80) return control_key(byte);
    --keys_start;
    return read_character();
  }
}

// Returns the columns that the nth text kept takes in the list.
std::size_t listed_width(std::size_t n) { return std::strlen(found.texts[n]); }

// Writes the texts kept under the line, in byte order, in columns, and the
// question's last line again below them.
void list_completions() {
  move_cursor(line.length);
  if (shown_cursor % columns != 0 || shown_cursor == 0) write_sequence("\n");
  std::size_t* order = found.order;
  std::sort_heap(order, order + found.kept, texts_in_order{found});
  std::size_t widest = 0;
  for (std::size_t i = 0; i < found.kept; ++i) {
    widest = std::max(widest, listed_width(i));
  }
  std::size_t per_row = std::max<std::size_t>(1, columns / (widest + 2));
  for (std::size_t i = 0; i < found.kept; ++i) {
    bool row_ends = (i + 1) % per_row == 0 || i + 1 == found.kept;
    const char* text = found.texts[order[i]];
    write_screen(text, std::strlen(text));
    if (row_ends) {
      write_sequence("\n");
    } else {
      for (std::size_t p = listed_width(order[i]); p < widest + 2; ++p) {
        write_sequence(" ");
      }
    }
  }
  if (found.offered > found.kept) {
    char more[64];
    int size = std::snprintf(more, sizeof more, "and %zu more\n",
                             found.offered - found.kept);
    write_screen(more, static_cast<std::size_t>(size));
  }
  draw_prompt_and_line();
}

// Completes the line before the cursor with what the completer offers: the
// whole of the one text offered, what the texts share when several are,
// and their list at a second Tab that could add nothing.
void complete_line() {
  bool again = tab_found_several;
  tab_found_several = false;
  // Such a character stands as '?' in the line, which the completer would
  // take for itself.
  if (std::find(line.foreign, line.foreign + cursor, true) !=
      line.foreign + cursor) {
    ring_bell();
    return;
  }
  found.kept = 0;
  found.offered = 0;
  found.shared_length = 0;
  std::size_t part_start =
      std::min(completer(std::string_view(line.text, cursor), found), cursor);
  std::size_t part = cursor - part_start;
  if (found.offered == 0) {
    ring_bell();
    return;
  }
  if (found.shared_length > part) {
    insert_text(found.shared + part, found.shared_length - part, nullptr);
    // As in a shell, the next Tab lists the texts that still fit.
    tab_found_several = found.offered > 1;
    return;
  }
  if (found.offered == 1) return;  // complete already
  tab_found_several = true;
  if (again) {
    list_completions();
  } else {
    ring_bell();
  }
}

// Ends the line at Enter: the cursor after it and on the next row.
void finish_line() {
  move_cursor(line.length);
  // A line that ends in the last column has its next row already.
  if (shown_cursor == 0 || shown_cursor % columns != 0) write_sequence("\n");
  system_note_rows_below_cursor(0);
}

// Returns how the line ends up as an answer, copied into answer.
edited_line line_as_answer(char* answer, std::size_t longest,
                           std::size_t* length) {
  remember(line);
  std::size_t copied = std::min(line.length, longest);
  std::memcpy(answer, line.text, copied);
  answer[copied] = '\0';
  *length = copied;
  if (line.length > longest) {
    return edited_line::too_long;
  }
  if (std::find(line.foreign, line.foreign + line.length, true) !=
      line.foreign + line.length) {
    return edited_line::not_in_code_page;
  }
  return edited_line::answer;
}

// Does what k asks to the line. Returns true when the line is done.
bool apply_key(const key& k) {
  kill_before = killing;
  killing = false;
  switch (k.action) {
    case key_action::insert:
      insert_text(&k.character, 1, &k.foreign);
      break;
    case key_action::tab:
      if (completer != nullptr) {
        complete_line();
        return false;
      }
      insert_text(&k.character, 1, nullptr);
      break;
    case key_action::left:
      if (cursor > 0) move_cursor(cursor - 1);
      break;
    case key_action::right:
      if (cursor < line.length) move_cursor(cursor + 1);
      break;
    case key_action::home:
      move_cursor(0);
      break;
    case key_action::end:
      move_cursor(line.length);
      break;
    case key_action::word_left:
      move_cursor(word_start_before(cursor));
      break;
    case key_action::word_right:
      move_cursor(word_end_after(cursor));
      break;
    case key_action::backspace:
      if (cursor > 0) erase(cursor - 1, cursor);
      break;
    case key_action::ctrl_d:
    case key_action::delete_forward:
      if (cursor < line.length) erase(cursor, cursor + 1);
      break;
    case key_action::kill_to_end:
      kill_text(cursor, line.length, true);
      break;
    case key_action::kill_to_start:
      kill_text(0, cursor, false);
      break;
    case key_action::kill_spaced_word:
      kill_text(spaced_word_start(), cursor, false);
      break;
    case key_action::kill_word_before:
      kill_text(word_start_before(cursor), cursor, false);
      break;
    case key_action::kill_word_after:
      kill_text(cursor, word_end_after(cursor), true);
      break;
    case key_action::yank:
      yank();
      break;
    case key_action::transpose:
      transpose();
      break;
    case key_action::redraw:
      write_sequence("\x1b[H\x1b[2J");
      draw_prompt_and_line();
      break;
    case key_action::previous:
      walk_history(true);
      break;
    case key_action::next:
      walk_history(false);
      break;
    case key_action::unknown:
      ring_bell();
      break;
    case key_action::enter:
    case key_action::end_mark:
    case key_action::input_ended:
      return true;
  }
  tab_found_several = false;
  return false;
}

// Starts a line after prompt, at the terminal's width.
void start_line(std::string_view prompt, line_completer completes) {
  prompt_text = prompt;
  std::size_t line_start = prompt.rfind('\n');
  prompt_columns = line_start == std::string_view::npos
                       ? prompt.size()
                       : prompt.size() - line_start - 1;
  columns = terminal_width();
  completer = completes;
  tab_found_several = false;
  line.length = 0;
  cursor = 0;
  history_step = 0;
  std::fill(std::begin(walked_away), std::end(walked_away), false);
  killing = false;
  shown_cursor = prompt_columns;
  shown_end = prompt_columns;
  settle_at_row_end();
}

// Returns true when k ends the input: the input's end, the DOS end-of-file
// mark, Ctrl-D on an empty line.
bool ends_input(const key& k) {
  return k.action == key_action::input_ended ||
         k.action == key_action::end_mark ||
         (k.action == key_action::ctrl_d && line.length == 0);
}

}  // namespace

void offer_completion(completions& offers, const char* text, std::size_t size) {
  if (size > longest_offer) return;
  if (offers.offered == 0) {
    std::memcpy(offers.shared, text, size);
    offers.shared_length = size;
  } else {
    std::size_t same = 0;
    while (same < offers.shared_length && same < size &&
           offers.shared[same] == text[same]) {
      ++same;
    }
    offers.shared_length = same;
  }
  ++offers.offered;
  std::size_t* order = offers.order;
  std::size_t slot = offers.kept;
  if (offers.kept == listed_room) {
    // Full: the new text takes the place of the last kept, when before it.
    slot = order[0];
    const offer_buffer& last = offers.texts[slot];
    std::size_t last_size = std::strlen(last);
    int by_bytes = std::memcmp(text, last, std::min(size, last_size));
    if (by_bytes > 0 || (by_bytes == 0 && size >= last_size)) return;
    std::pop_heap(order, order + listed_room, texts_in_order{offers});
    --offers.kept;
  }
  std::memcpy(offers.texts[slot], text, size);
  offers.texts[slot][size] = '\0';
  order[offers.kept++] = slot;
  std::push_heap(order, order + offers.kept, texts_in_order{offers});
}

void start_line_editor() {
  history_count = 0;
  history_next = 0;
  history_step = 0;
  killed.length = 0;
  keys_start = 0;
  keys_end = 0;
  keys_ended = false;
  after_carriage_return = false;
}

bool line_editor_exhausted() { return keys_ended && keys_start == keys_end; }

edited_line edit_line(std::string_view prompt, line_completer completes,
                      char* answer, std::size_t longest, std::size_t* length) {
  start_line(prompt, completes);
  for (;;) {
    key k = next_key();
    if (ends_input(k)) {
      if (line.length == 0) return edited_line::ended;
      // What precedes the end on its line is the last line, as in a file.
      keys_ended = true;
      keys_start = keys_end;
    }
    if (apply_key(k)) break;
  }
  finish_line();
  return line_as_answer(answer, longest, length);
}
