// The words of the configuration reader: each problem that a file may have,
// told on standard error as compilers tell theirs, "NAME:LINE: error: TEXT"
// or "NAME:LINE: warning: TEXT", and what stops a file from being read,
// "zeph: NAME: TEXT". Nothing here decides what is a problem; the reader
// (config/reader) does, and says which.
#ifndef ZEPH_CONFIG_DIAGNOSTICS_H_
#define ZEPH_CONFIG_DIAGNOSTICS_H_

#include <cstddef>
#include <cstdint>

#include "config/format.h"
#include "config/value_rules.h"

// The problems of a file; each is an error unless it says otherwise. The
// details that each one names are in brackets.
enum class problem : std::uint8_t {
  // The line ends and the bytes of a line.
  last_line_cr_alone,
  last_line_unended,
  lf_alone,
  lf_alone_repaired,  // a warning: --answers takes each LF for CR LF
  carriage_return_inside,
  control_character,  // [text: the byte]
  utf8_mark,
  text_after_end_mark,
  end_mark,  // a warning
  // The key at the start of a line.
  not_padded,    // [key]
  unknown_key,   // [text: the word]
  misspelt_key,  // [text: the word, key: the one a single edit away]
  no_key,        // [text: the line]
  // The order of the keys and the blocks.
  missing_first,         // [key]
  missing_after,         // [key, other: the key before]
  no_system_section,     // a warning
  linked_twice,          // a warning [text: the CONF value, number: the line]
  repeated,              // [key, number: the first line]
  repeated_in_block,     // [key, number: the first line]
  out_of_order,          // [key, other: the key that it goes before]
  not_conf_after_empty,  // [key]
  empty_after_empty,
  conf_without_empty,
  system_key_in_block,  // [key]
  block_key_outside,    // [key]
  empty_line_at_end,
  ends_in_system_section,  // [key: the first missing]
  ends_in_block,           // [key: the first missing]
  // A value against its key's form.
  bad_value,    // [key, fault, text: the value]; on PACKER, notes of
                // every value that it takes
  utf8_value,   // a warning [key]
  tab_in_path,  // a warning [key]
};

// What a problem names besides its line.
struct problem_details {
  key_id key = key_id::system;
  key_id other = key_id::system;
  value_fault fault = value_fault::none;
  std::uint64_t number = 0;
  const char* text = nullptr;
  std::size_t size = 0;
};

// The file whose problems are told, and what has been told of it.
struct teller {
  const char* name;
  bool errors;
  bool warnings;
};

// Tells problem p of line in t's file, noting in t whether it was an error
// or a warning.
void tell(teller& t, std::uint64_t line, problem p,
          const problem_details& details = {});

// Tells "zeph: NAME: TEXT", what stops the file of that name from being
// read: text, the system's reason.
void tell_file(const char* name, const char* text);

// What stops the answers of a file from being written, besides the system's
// reasons.
enum class file_problem : std::uint8_t {
  not_rereadable,  // it cannot be read a second time, as a pipe cannot
  changed,         // it changed between the two reads
  is_output,       // standard output writes to it
};

// Tells "zeph: NAME: TEXT" for p.
void tell_file(const char* name, file_problem p);

#endif  // ZEPH_CONFIG_DIAGNOSTICS_H_
