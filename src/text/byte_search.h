// The search for the first byte of a kind in a long text: the answers piped
// in, the blocks of a configuration file read back. Most of those bytes are
// plain text, and each is looked at, so the look goes a chunk of constant
// size at a time with no branch inside a chunk, which the compiler turns into
// many bytes at a time; only a chunk that holds one is then looked at byte by
// byte.
#ifndef ZEPH_TEXT_BYTE_SEARCH_H_
#define ZEPH_TEXT_BYTE_SEARCH_H_

#include <cstddef>

// Returns the first byte of [begin, end) for which wanted(byte, next) is
// true, next being the byte after it (0 after the last one), or end. wanted
// must be a plain expression of its two bytes, with & and | where a branch
// would stand, so that it can be taken many bytes at a time.
template <typename Wanted>
inline const char* find_byte(const char* begin, const char* end,
                             Wanted wanted) {
  constexpr std::ptrdiff_t chunk = 256;
  const auto* bytes = reinterpret_cast<const unsigned char*>(begin);
  const auto* last = reinterpret_cast<const unsigned char*>(end);
  // A chunk reads the byte after its last one too, which lies before last.
  while (last - bytes > chunk) {
    unsigned char found = 0;
    for (std::ptrdiff_t i = 0; i < chunk; ++i) {
      found |= static_cast<unsigned char>(wanted(bytes[i], bytes[i + 1]));
    }
    if (found != 0) break;
    bytes += chunk;
  }
  for (; bytes < last; ++bytes) {
    unsigned char next = last - bytes > 1 ? bytes[1] : 0;
    if (wanted(bytes[0], next)) break;
  }
  return reinterpret_cast<const char*>(bytes);
}

#endif  // ZEPH_TEXT_BYTE_SEARCH_H_
