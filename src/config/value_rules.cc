/*
 * Judges one value of the configuration file by the form that format_of gives its key. The length
 * and emptiness are looked at first, then the form's own rule, and the first fault found is the
 * one returned. Values come as a pointer and a size and are not taken to end with a NUL, so every
 * helper stays within the size. Nothing is kept between calls.
 */
#include "config/value_rules.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "text/code_page.h"

namespace {

// The sizes are compared first, so memcmp stays within both texts, and a value with one more space
// at its end does not match.
bool equals(const char* value, std::size_t size, const char* text) {
  return size == std::strlen(text) && std::memcmp(value, text, size) == 0;
}

// Only a to z count: a byte beyond ASCII, such as 0x81, passes as a capital would.
bool has_lower_case(const char* value, std::size_t size) {
  return std::any_of(value, value + size,
                     [](char c) { return c >= 'a' && c <= 'z'; });
}

bool is_packer_value(const char* value, std::size_t size) {
  return std::any_of(
      std::begin(packer_values), std::end(packer_values),
      [&](const char* packer) { return equals(value, size, packer); });
}

// Returns what is wrong with the length of key's value, size, against what
// the dialogs write.
value_fault length_fault(key_id key, std::size_t size) {
  value_form form = format_of(key).form;
  if (form == value_form::tagline) {
    // The key counts here, unlike for the other forms: with its 14 characters, a tagline of 65
    // makes a line of 79 and passes, and one of 66 does not.
    if (key_size + size > longest_tag_line) {
      return value_fault::tagline_too_long;
    }
  } else if (size > longest_value) {
    return value_fault::too_long;
  }
  if (size == 0 && form != value_form::any_text) return value_fault::empty;
  return value_fault::none;
}

// Returns true for a value that Create writes for a 32-bit number, in
// decimal as std::to_chars writes it: "-" before a negative one, no plus
// sign, no leading zero.
bool is_written_number(const char* value, std::size_t size) {
  bool negative = size > 0 && value[0] == '-';
  const char* digits = value + (negative ? 1 : 0);
  std::size_t count = size - (negative ? 1 : 0);
  // At most ten digits go on, so the sum below stays under 10,000,000,000 and cannot overflow 64
  // bits. A lone "-" ends here too, with a count of 0.
  if (count == 0 || count > 10) return false;
  if (!std::all_of(digits, digits + count,
                   [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  // "0" passes, while "05" and "-0" do not.
  if (digits[0] == '0') return count == 1 && !negative;
  std::uint64_t number = 0;
  for (std::size_t i = 0; i < count; ++i) {
    number = number * 10 + static_cast<std::uint64_t>(digits[i] - '0');
  }
  // The negative side reaches one further: 2147483648 is 0x80000000, taken after a "-" and refused
  // without it.
  return number <= (negative ? 0x80000000u : 0x7fffffffu);
}

}  // namespace

bool reads_as_utf8(const char* value, std::size_t size) {
  bool any = false;
  for (std::size_t i = 0; i < size;) {
    auto lead = static_cast<unsigned char>(value[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    if (utf8_sequence_start(value + i, size - i) != utf8_start::well_formed) {
      return false;
    }
    // The lead byte gives the length of a sequence already found well-formed: 0xC3 steps by 2,
    // 0xE2 by 3 and 0xF0 by 4.
    i += lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : 2;
    any = true;
  }
  // Plain ASCII and an empty value come here with any still false, as they read the same in either
  // encoding.
  return any;
}

bool has_tab_in_path(key_id key, const char* value, std::size_t size) {
  return format_of(key).path && std::memchr(value, '\t', size) != nullptr;
}

value_fault value_fault_of(key_id key, const char* value, std::size_t size) {
  value_fault length = length_fault(key, size);
  // An empty SYSTEM value is therefore told as empty, not as not_wildcat.
  if (length != value_fault::none) return length;
  switch (format_of(key).form) {
    case value_form::wildcat:
      return equals(value, size, "WILDCAT2") || equals(value, size, "WILDCAT3")
                 ? value_fault::none
                 : value_fault::not_wildcat;
    case value_form::packer:
      return is_packer_value(value, size) ? value_fault::none
                                          : value_fault::not_packer;
    case value_form::yes_no:
      return equals(value, size, "Y") || equals(value, size, "N")
                 ? value_fault::none
                 : value_fault::not_yes_no;
    case value_form::number:
      return is_written_number(value, size) ? value_fault::none
                                            : value_fault::not_number;
    case value_form::capitals:
      return has_lower_case(value, size) ? value_fault::not_capitals
                                         : value_fault::none;
    // These forms have no rule beyond length_fault. They are named rather than left to a default,
    // so that a compiler can warn of a new form without a case.
    case value_form::text:
    case value_form::any_text:
    case value_form::tagline:
      break;
  }
  return value_fault::none;
}
