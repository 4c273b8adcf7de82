// The keys of the format's table (config/format.h) found at the start of a
// line. The lookup is made from the table when the program is compiled: a
// key's start of line is found by a hash of its key columns with a slot of
// its own, so that a key added to the table is found without a change here,
// and the compiler refuses a table whose keys the hash cannot tell apart.
#ifndef ZEPH_CONFIG_KEY_LOOKUP_H_
#define ZEPH_CONFIG_KEY_LOOKUP_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "config/format.h"
#include "text/code_page.h"

// The slots of the hash: a power of two, some times the keys, so that a
// multiplier that gives each key a slot of its own is soon found.
constexpr unsigned key_slot_bits = 7;
constexpr std::size_t key_slot_count = std::size_t{1} << key_slot_bits;
static_assert(key_count * 4 <= key_slot_count, "room for the keys' slots");

// Returns the little-endian number of the size bytes at text, at most 8.
constexpr std::uint64_t bytes_as_number(const char* text, std::size_t size) {
  std::uint64_t number = 0;
  for (std::size_t i = size; i > 0; --i) {
    number = number << 8 | static_cast<unsigned char>(text[i - 1]);
  }
  return number;
}

// What the 4 bytes after the first 8 are multiplied by before they are mixed
// with them.
constexpr std::uint64_t key_mix = 0x9e3779b97f4a7c15u;

// Returns the slot of key columns whose first 8 bytes and next 4 are the
// numbers first and next, under multiplier: the two mixed, and the top bits
// of their product.
constexpr std::size_t key_slot(std::uint64_t first, std::uint64_t next,
                               std::uint64_t multiplier) {
  return static_cast<std::size_t>(((first ^ next * key_mix) * multiplier) >>
                                  (64 - key_slot_bits));
}

// Returns the slot of the key columns at text under multiplier, in a
// constant expression.
constexpr std::size_t key_slot(const char* text, std::uint64_t multiplier) {
  static_assert(key_columns == 12, "the hash takes 8 and 4 bytes");
  return key_slot(bytes_as_number(text, 8), bytes_as_number(text + 8, 4),
                  multiplier);
}

// The hash's multiplier and each slot's key (key_count for none).
struct key_slots {
  std::uint64_t multiplier;
  std::uint8_t key[key_slot_count];
};

// Returns the first multiplier of a fixed sequence under which every key of
// the table has a slot of its own, and the slots; multiplier 0 when none of
// the first 10,000 does.
constexpr key_slots make_key_slots() {
  static_assert(key_count < 0xff, "a key's index fits a slot");
  std::uint64_t candidate = 0x2545f4914f6cdd1du;
  for (int tries = 0; tries < 10000; ++tries) {
    // The multipliers of a 64-bit linear congruential sequence, made odd.
    candidate = candidate * 6364136223846793005u + 1442695040888963407u;
    key_slots slots{candidate | 1, {}};
    // std::fill is no constant expression before C++20.
    // cppcheck-suppress useStlAlgorithm
    for (std::uint8_t& slot : slots.key) slot = key_count;
    bool apart = true;
    for (std::size_t row = 0; row < key_count && apart; ++row) {
      std::uint8_t& slot =
          slots.key[key_slot(config_format[row].start, slots.multiplier)];
      apart = slot == key_count;
      slot = static_cast<std::uint8_t>(row);
    }
    if (apart) return slots;
  }
  return {0, {}};
}

inline constexpr key_slots config_key_slots = make_key_slots();
static_assert(config_key_slots.multiplier != 0,
              "a multiplier that gives every key a slot of its own");

// Returns the index of the key whose start of line text begins with, all
// key_size bytes of it, or key_count. text holds at least key_size bytes.
constexpr std::size_t key_at_start_of(const char* text) {
  std::size_t key =
      config_key_slots.key[key_slot(text, config_key_slots.multiplier)];
  if (key == key_count) return key;
  const char* start = config_format[key].start;
  for (std::size_t i = 0; i < key_size; ++i) {
    if (text[i] != start[i]) return key_count;
  }
  return key;
}

// key_at_start_of for a line being read: its bytes loaded as numbers and
// compared whole, as the compiler cannot do in a constant expression.
inline std::size_t key_at_start(const char* text) {
  std::uint64_t first = 0;
  std::uint32_t next = 0;
  std::memcpy(&first, text, sizeof first);
  std::memcpy(&next, text + 8, sizeof next);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  first = __builtin_bswap64(first);
  next = __builtin_bswap32(next);
#endif
  std::size_t key =
      config_key_slots.key[key_slot(first, next, config_key_slots.multiplier)];
  if (key == key_count) return key;
  return std::memcmp(text, config_format[key].start, key_size) == 0 ? key
                                                                    : key_count;
}

// Returns true when key_at_start_of finds every row of the table by its
// start.
constexpr bool every_key_found() {
  for (std::size_t row = 0; row < key_count; ++row) {
    if (key_at_start_of(config_format[row].start) != row) return false;
  }
  return true;
}
static_assert(every_key_found(), "every key found by its start of line");

// Returns the index of the key named by the word of capitals at the start of
// [text, text + size), whatever follows it, or key_count.
inline std::size_t key_named(const char* text, std::size_t size) {
  std::size_t length = 0;
  while (length < size && text[length] >= 'A' && text[length] <= 'Z') {
    ++length;
  }
  for (std::size_t i = 0; i < key_count; ++i) {
    const char* name = config_format[i].name;
    if (std::strlen(name) == length && std::memcmp(text, name, length) == 0) {
      return i;
    }
  }
  return key_count;
}

// Returns true when the word [text, text + size), its letters upper-cased, is
// name or a single edit from it: two letters next to each other swapped, one
// letter wrong, missing or extra.
inline bool one_edit_from(const char* text, std::size_t size,
                          const char* name) {
  std::size_t length = std::strlen(name);
  auto at = [&](std::size_t i) { return upper_case_letter(text[i]); };
  std::size_t same = 0;
  while (same < size && same < length && at(same) == name[same]) ++same;
  // Past the first difference the rest must be the same, less what the
  // edit took.
  auto rest_equal = [&](std::size_t from_text, std::size_t from_name) {
    if (size - from_text != length - from_name) return false;
    for (std::size_t i = 0; from_text + i < size; ++i) {
      if (at(from_text + i) != name[from_name + i]) return false;
    }
    return true;
  };
  if (same == size && same == length) return true;
  if (size == length) {
    return rest_equal(same + 1, same + 1) ||
           (same + 1 < size && at(same) == name[same + 1] &&
            at(same + 1) == name[same] && rest_equal(same + 2, same + 2));
  }
  if (size == length + 1) return rest_equal(same + 1, same);
  if (size + 1 == length) return rest_equal(same, same + 1);
  return false;
}

// Returns the index of the one key whose name is the word [text, text +
// size) or a single edit from it (one_edit_from); key_count when none is, or
// more than one.
inline std::size_t key_one_edit_from(const char* text, std::size_t size) {
  std::size_t found = key_count;
  for (std::size_t key = 0; key < key_count; ++key) {
    if (!one_edit_from(text, size, config_format[key].name)) continue;
    if (found != key_count) return key_count;
    found = key;
  }
  return found;
}

#endif  // ZEPH_CONFIG_KEY_LOOKUP_H_
