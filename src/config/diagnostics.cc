/*
 * Turns a problem code and its details into one line on standard error. tell has add_problem build
 * the words in a fixed buffer and learns from it whether they are an error or a warning; it notes
 * that in the teller, and tell_line then puts the line number and the kind before the words. The
 * file's name stays out of that buffer until write_named, so a long path shortens no message.
 * tell_file goes out the same way but takes no line and no teller, so it leaves no mark in the
 * flags.
 */
#include "config/diagnostics.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "console/screen.h"
#include "text/code_page.h"

namespace {

// A message being built, cut where it would not fit.
struct message {
  char text[512];
  // At most 511, with text[size] the closing null. A message starts as message{}, so that both
  // hold before the first add.
  std::size_t size;
};

void add(message& m, const char* text, std::size_t size) {
  // One byte is kept for the null. As size never passes 511, the subtraction cannot wrap: at size
  // 500 there is room for 11 bytes, and what is over is dropped without a sign.
  std::size_t room = sizeof m.text - 1 - m.size;
  if (size > room) size = room;
  std::memcpy(m.text + m.size, text, size);
  m.size += size;
  m.text[m.size] = '\0';
}

void add(message& m, const char* text) { add(m, text, std::strlen(text)); }

void add_number(message& m, std::uint64_t number) {
  // The largest 64-bit number has 20 digits, so to_chars cannot run out of room. It writes no
  // null, hence the length taken from the pointer that it returns.
  char digits[24] = {};
  add(m, digits,
      static_cast<std::size_t>(
          std::to_chars(digits, digits + sizeof digits, number).ptr - digits));
}

// Adds value in single quotes: control bytes as ^ and a letter, so that
// none acts on the terminal, and a long value cut with "...".
void add_quoted(message& m, const char* value, std::size_t size) {
  constexpr std::size_t longest_shown = 40;
  // Two places for each byte, as a control byte takes two characters. The value is cut to 40
  // before it is expanded, so the limit counts the value's own bytes, not the characters shown.
  char shown[2 * longest_shown] = {};
  add(m, "'");
  add(m, shown,
      show_control_bytes(value, std::min(size, longest_shown), shown));
  if (size > longest_shown) add(m, "...");
  add(m, "'");
}

const char* name_of(key_id key) { return format_of(key).name; }

// Adds "KEY TEXT".
void add_key(message& m, key_id key, const char* text) {
  add(m, name_of(key));
  add(m, text);
}

// Adds the words of a value that its key's form refuses.
void add_value_fault(message& m, const problem_details& d) {
  // The cases that return have said everything; those that break end where the refused value
  // belongs and share the quoting after the switch.
  switch (d.fault) {
    case value_fault::tagline_too_long:
      add_key(m, d.key, " line has ");
      // The limit is on the whole line, so the 14 characters of the key's start are added to the
      // value's: a value of 66 is told as 80.
      add_number(m, key_size + d.size);
      add(m, " characters; the dialog writes at most 79");
      return;
    case value_fault::too_long:
      add_key(m, d.key, " value has ");
      add_number(m, d.size);
      add(m, " characters; an answer has at most 79");
      return;
    case value_fault::empty:
      // A line that may be left out, the dialog leaves out when its answer
      // is empty; any other it asks again for.
      add_key(m, d.key,
              format_of(d.key).occurs == key_occurs::once
                  ? " is empty: give it a value, as the dialog always does"
                  : " is empty: give it a value, or remove the line, as the "
                    "dialog does for an empty answer");
      return;
    case value_fault::not_wildcat:
      add_key(m, d.key, " is WILDCAT2 or WILDCAT3, not ");
      break;
    case value_fault::not_packer:
      add_key(m, d.key, " is none of the packers' values: ");
      break;
    case value_fault::not_yes_no:
      add_key(m, d.key, " is Y or N, not ");
      break;
    case value_fault::not_number:
      add_key(m, d.key,
              " is a signed 32-bit decimal with no plus sign and no leading "
              "zero, not ");
      break;
    case value_fault::not_capitals:
      add_key(m, d.key, " is in capitals, not ");
      break;
    case value_fault::none:
      return;
  }
  add_quoted(m, d.text, d.size);
}

// Adds the words of problem p; returns true when it is an error.
bool add_problem(message& m, problem p, const problem_details& d) {
  // A case that breaks is an error, one that returns false a warning, so a new case sets its kind
  // by how it ends. With no default, a compiler that warns of unhandled enumerators points out a
  // problem that has no words here.
  switch (p) {
    case problem::last_line_cr_alone:
      add(m, "the last line ends with CR without its LF");
      break;
    case problem::last_line_unended:
      add(m, "the last line has no line end: each line ends with CR LF");
      break;
    // Nothing here counts what was told: the caller keeps the promise of once a file, as each call
    // writes its line.
    case problem::lf_alone:
      add(m,
          "the line ends with LF alone, not CR LF (told once a file): "
          "convert the file with unix2dos, or in vim with :set ff=dos");
      break;
    case problem::lf_alone_repaired:
      add(m,
          "the line ends with LF alone, not CR LF (told once a file): the "
          "answers write the file again with CR LF");
      return false;
    case problem::carriage_return_inside:
      add(m,
          "a carriage return inside the line: each line ends with CR LF and "
          "holds no other");
      break;
    case problem::control_character:
      add(m, "a control character, ");
      // Exactly one byte is read, whatever d.size says, so d.text must point at the control
      // character itself.
      add_quoted(m, d.text, 1);
      add(m, ", which no answer holds");
      break;
    case problem::utf8_mark:
      add(m,
          "a UTF-8 byte-order mark before the first key: the file is code "
          "page 437 and holds none");
      break;
    case problem::text_after_end_mark:
      add(m, "text after a Ctrl-Z byte, where DOS readers stop");
      break;
    case problem::end_mark:
      add(m, "a Ctrl-Z at the end, where DOS readers stop");
      return false;
    case problem::not_padded:
      add_key(m, d.key, " is not padded with spaces to 12 columns before '= '");
      break;
    case problem::unknown_key:
      add(m, "unknown key ");
      add_quoted(m, d.text, d.size);
      break;
    case problem::misspelt_key:
      add(m, "unknown key ");
      add_quoted(m, d.text, d.size);
      add(m, "; did you mean ");
      add_key(m, d.key, "?");
      break;
    case problem::no_key:
      add(m, "expected a key at the start of the line, not ");
      add_quoted(m, d.text, d.size);
      break;
    case problem::missing_first:
      add(m, "expected ");
      add_key(m, d.key, " first");
      break;
    case problem::missing_after:
      add(m, "expected ");
      add_key(m, d.key, " after ");
      add(m, name_of(d.other));
      break;
    case problem::no_system_section:
      add(m,
          "conference blocks but no system section, as Add writes a file "
          "that was missing");
      return false;
    case problem::linked_twice:
      add(m, "CONF ");
      add_quoted(m, d.text, d.size);
      add(m, " already linked at line ");
      add_number(m, d.number);
      return false;
    case problem::repeated:
      add_key(m, d.key, " repeated; first at line ");
      add_number(m, d.number);
      break;
    case problem::repeated_in_block:
      add_key(m, d.key, " repeated in the block; first at line ");
      add_number(m, d.number);
      break;
    case problem::out_of_order:
      // Here other is the later key, the one that d.key should stand before; in missing_after it
      // is the earlier one.
      add_key(m, d.key, " out of order: it goes before ");
      add(m, name_of(d.other));
      break;
    case problem::not_conf_after_empty:
      add(m, "expected CONF after the empty line, not ");
      add(m, name_of(d.key));
      break;
    case problem::empty_after_empty:
      add(m, "expected CONF after the empty line, not another empty line");
      break;
    case problem::conf_without_empty:
      add(m, "CONF without the empty line before it");
      break;
    case problem::system_key_in_block:
      add_key(m, d.key,
              " is a key of the system section, not of a conference block");
      break;
    case problem::block_key_outside:
      add_key(m, d.key,
              " outside a conference block: expected CONF after an empty "
              "line first");
      break;
    case problem::empty_line_at_end:
      add(m, "an empty line at the end, with no CONF after it");
      break;
    case problem::ends_in_system_section:
      add(m,
          "the file ends inside the system section; the first key missing is ");
      add(m, name_of(d.key));
      break;
    case problem::ends_in_block:
      add(m,
          "the file ends inside a conference block; the first key missing is ");
      add(m, name_of(d.key));
      break;
    case problem::bad_value:
      add_value_fault(m, d);
      break;
    case problem::utf8_value:
      add_key(m, d.key,
              " looks like UTF-8, as an editor may save it; the board reads "
              "code page 437");
      return false;
    case problem::tab_in_path:
      add_key(m, d.key,
              " holds a tab, which a folder's or a file's name does not: "
              "likely a Tab pressed for a completion");
      return false;
  }
  return true;
}

// Writes prefix, name and rest: name whole, however long a path the command
// line gave, in one write when the three fit.
void write_named(const char* prefix, const char* name, const message& rest) {
  std::size_t size = std::strlen(name);
  // The sum must stay below 512 to leave the null its place, so none of the three adds cuts. With
  // an empty prefix and a rest of 12, a name of 499 goes out in one write and a name of 500 in
  // three.
  if (std::strlen(prefix) + size + rest.size < sizeof rest.text) {
    message out{};
    add(out, prefix);
    add(out, name, size);
    add(out, rest.text, rest.size);
    write_error(out.text);
    return;
  }
  write_error(prefix);
  write_error(name);
  write_error(rest.text);
}

// Writes "NAME:LINE: KIND: TEXT" and its line end.
void tell_line(const teller& t, std::uint64_t line, const char* kind,
               const message& words) {
  message rest{};
  add(rest, ":");
  add_number(rest, line);
  add(rest, kind);
  // Cut before the line end, never after it.
  add(rest, words.text, std::min(words.size, sizeof rest.text - 2 - rest.size));
  add(rest, "\n");
  write_named("", t.name, rest);
}

// Writes "NAME:LINE: note: TEXT".
void tell_note(const teller& t, std::uint64_t line, const message& words) {
  // The teller is const here: a note counts neither as an error nor as a warning.
  tell_line(t, line, ": note: ", words);
}

// Notes each value that PACKER takes, once, with the packer choices that
// write it.
void tell_packer_values(const teller& t, std::uint64_t line) {
  constexpr std::size_t count = sizeof packer_values / sizeof *packer_values;
  for (std::size_t i = 0; i < count; ++i) {
    bool first = true;
    for (std::size_t j = 0; j < i; ++j) {
      // Compares the text, not the pointers. Choice 2 equals choice 1 and is skipped here, since
      // the note for 1 names it already; the five choices give four notes.
      first = first && std::strcmp(packer_values[j], packer_values[i]) != 0;
    }
    if (!first) continue;
    message m{};
    add(m, "packer choice ");
    // One digit, which holds for up to nine choices.
    char choice[2] = {static_cast<char>('1' + i), '\0'};
    add(m, choice);
    for (std::size_t j = i + 1; j < count; ++j) {
      if (std::strcmp(packer_values[j], packer_values[i]) != 0) continue;
      choice[0] = static_cast<char>('1' + j);
      add(m, " or ");
      add(m, choice);
    }
    add(m, ": ");
    // add_quoted cuts after 40 bytes; the longest packer value has 26, so each is shown whole and
    // can be copied from the note.
    add_quoted(m, packer_values[i], std::strlen(packer_values[i]));
    tell_note(t, line, m);
  }
}

}  // namespace

void tell(teller& t, std::uint64_t line, problem p,
          const problem_details& details) {
  message words{};
  bool error = add_problem(words, p, details);
  // The flags are set and never cleared, so after many calls they sum up the whole file.
  if (error) {
    t.errors = true;
  } else {
    t.warnings = true;
  }
  tell_line(t, line, error ? ": error: " : ": warning: ", words);
  // Comes after the error's own line, so that the notes follow what they explain.
  if (p == problem::bad_value && details.fault == value_fault::not_packer) {
    tell_packer_values(t, line);
  }
}

void tell_file(const char* name, const char* text) {
  message rest{};
  add(rest, ": ");
  // Keeps room for the line feed and the null: after \": \" a text may have 508 bytes.
  add(rest, text,
      std::min(std::strlen(text), sizeof rest.text - 2 - rest.size));
  add(rest, "\n");
  write_named("zeph: ", name, rest);
}

void tell_file(const char* name, file_problem p) {
  switch (p) {
    case file_problem::not_rereadable:
      tell_file(name, "cannot be read a second time, as a pipe cannot");
      return;
    case file_problem::changed:
      tell_file(name, "changed while it was read");
      return;
    case file_problem::is_output:
      // A shell that redirects with > has emptied it already.
      tell_file(name,
                "standard output is this file: write the answers to "
                "another, as in 'zeph --answers VOXA.CFG > voxa.txt'");
      return;
  }
}
