// A digest of a file's bytes as a read took them, to tell whether two reads
// of it took the same bytes: whatever sizes the reads came in, the same
// bytes give the same digest, and bytes that differ in one 8-byte word, or
// in their count, never do. Four lanes of a multiplication each 8 bytes, so
// that it costs the read of a long file little.
#ifndef ZEPH_CONFIG_READ_DIGEST_H_
#define ZEPH_CONFIG_READ_DIGEST_H_

#include <cstddef>
#include <cstdint>

struct read_digest {
  std::uint64_t lane[4];
  // The bytes that do not fill the lanes' next 32 yet, and how many.
  char pending[32];
  std::size_t pending_size;
  // The bytes taken in all.
  std::uint64_t size;
};

// Starts digest afresh.
void start_digest(read_digest& digest);

// Takes [data, data + size), the next bytes read, into digest.
void digest_bytes(read_digest& digest, const char* data, std::size_t size);

// Returns true when the bytes taken into a and into b are the same, as far
// as their digests tell.
bool same_digest(const read_digest& a, const read_digest& b);

#endif  // ZEPH_CONFIG_READ_DIGEST_H_
