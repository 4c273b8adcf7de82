// The rules of each value of the configuration file: what the dialogs write
// for a key, by the form that the format's table gives it (config/format.h).
#ifndef ZEPH_CONFIG_VALUE_RULES_H_
#define ZEPH_CONFIG_VALUE_RULES_H_

#include <cstddef>
#include <cstdint>

#include "config/format.h"

// What is wrong with a value, the first of these that holds.
enum class value_fault : std::uint8_t {
  none,
  too_long,          // longer than an answer
  tagline_too_long,  // the whole IMPORTTAG or EXPORTTAG line too long
  empty,             // empty where the dialogs always write text
  not_wildcat,       // SYSTEM's value neither WILDCAT2 nor WILDCAT3
  not_packer,        // none of the packers' values
  not_yes_no,        // neither Y nor N
  not_number,        // not a signed 32-bit decimal as written
  not_capitals,      // lower-case letters where the dialogs upper-case
};

// Returns what is wrong with [value, value + size) as key's value, or
// value_fault::none when the dialogs may write it.
value_fault value_fault_of(key_id key, const char* value, std::size_t size);

// Returns true when [value, value + size) holds bytes beyond ASCII and all of
// them read as well-formed UTF-8: likely a value that an editor saved so,
// where the board reads code page 437. The dialogs may write it.
bool reads_as_utf8(const char* value, std::size_t size);

// Returns true when key's value names a folder or a file and holds a tab,
// which the operator likely typed for a completion. The dialogs may write
// it.
bool has_tab_in_path(key_id key, const char* value, std::size_t size);

#endif  // ZEPH_CONFIG_VALUE_RULES_H_
