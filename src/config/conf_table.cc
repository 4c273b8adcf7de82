#include "config/conf_table.h"

#include <algorithm>
#include <cstring>

namespace {

// A fingerprint of each value and its line, by open addressing. When the
// table is nearly full, or a value's slot is not found near its own, later
// values are no longer recorded, and so no value is looked for further from
// its own slot than any was recorded. A conference number of up to 9 digits
// is its own fingerprint and, modulo the table's size, its own slot, so that
// numbers are told apart exactly and numbers in sequence stay close in
// memory; any other value takes its slot and its fingerprint from different
// bits of a 64-bit hash, so that two of them are taken for one with a chance
// of about one in 2^49.
struct conf_slot {
  std::uint32_t fingerprint;
  std::uint32_t line;  // 0 for a free slot
};
constexpr std::size_t conf_slots = std::size_t{1} << 18;
constexpr std::size_t most_confs = conf_slots / 8 * 7;
constexpr std::size_t farthest_slot = 64;
conf_slot conf_table[conf_slots];
std::size_t confs_recorded = 0;

// Returns the slot and sets *fingerprint of a CONF value, as told at
// conf_table.
std::size_t conf_slot_of(const char* value, std::size_t size,
                         std::uint32_t* fingerprint) {
  bool number = size > 0 && size <= 9 && (value[0] != '0' || size == 1);
  std::uint32_t digits = 0;
  for (std::size_t i = 0; number && i < size; ++i) {
    if (value[i] < '0' || value[i] > '9') number = false;
    digits = digits * 10 + static_cast<std::uint32_t>(value[i] - '0');
  }
  if (number) {
    *fingerprint = digits;
    return digits & (conf_slots - 1);
  }
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (std::size_t i = 0; i < size; ++i) {
    hash = (hash ^ static_cast<unsigned char>(value[i])) * 0x100000001b3u;
  }
  // The last multiplication leaves the low bits weakly mixed.
  hash ^= hash >> 29;
  hash *= 0xbf58476d1ce4e5b9u;
  hash ^= hash >> 32;
  // The top bit set: never the fingerprint of a number, all below 10^9.
  *fingerprint = static_cast<std::uint32_t>(hash >> 32) | 0x80000000u;
  return static_cast<std::size_t>(hash) & (conf_slots - 1);
}

}  // namespace

void clear_conferences() {
  if (confs_recorded == 0) return;
  std::memset(conf_table, 0, sizeof conf_table);
  confs_recorded = 0;
}

std::uint64_t link_conference(const char* value, std::size_t size,
                              std::uint64_t line) {
  std::uint32_t fingerprint = 0;
  std::size_t slot = conf_slot_of(value, size, &fingerprint);
  for (std::size_t distance = 0; distance <= farthest_slot;
       ++distance, slot = (slot + 1) & (conf_slots - 1)) {
    conf_slot& entry = conf_table[slot];
    if (entry.line == 0) {
      if (confs_recorded >= most_confs) return 0;
      entry.fingerprint = fingerprint;
      entry.line = static_cast<std::uint32_t>(
          std::min<std::uint64_t>(line, 0xffffffffu));
      ++confs_recorded;
      return 0;
    }
    if (entry.fingerprint == fingerprint) return entry.line;
  }
  return 0;
}
