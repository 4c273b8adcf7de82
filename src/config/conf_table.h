// The CONF values of a file's blocks, to tell a conference linked twice: a
// fingerprint of each value and its line in a table of fixed size, so that
// the memory stays flat however many blocks a file has.
#ifndef ZEPH_CONFIG_CONF_TABLE_H_
#define ZEPH_CONFIG_CONF_TABLE_H_

#include <cstddef>
#include <cstdint>

// Forgets every value recorded, for the next file.
void clear_conferences();

// Records the CONF value [value, value + size) of the block at line. Returns
// the line of an earlier block that linked the same value, or 0. Once the
// table is nearly full, later values are no longer recorded.
std::uint64_t link_conference(const char* value, std::size_t size,
                              std::uint64_t line);

#endif  // ZEPH_CONFIG_CONF_TABLE_H_
