#include "config/read_digest.h"

#include <cstring>

namespace {

// Odd, so that each lane's step takes its state and its word one to one: a
// word that differs always leaves the lane another value.
constexpr std::uint64_t multipliers[4] = {
    0x9e3779b97f4a7c15u, 0xc2b2ae3d27d4eb4fu, 0x165667b19e3779f9u,
    0x27d4eb2f165667c5u};

inline std::uint64_t word_at(const char* data) {
  std::uint64_t word = 0;
  std::memcpy(&word, data, sizeof word);
  return word;
}

// Takes 32 bytes at data, 8 into each lane.
void mix(read_digest& digest, const char* data) {
  for (std::size_t i = 0; i < 4; ++i) {
    digest.lane[i] = (digest.lane[i] ^ word_at(data + 8 * i)) * multipliers[i];
  }
}

// Returns digest with its pending bytes taken, after zeros to fill 32.
read_digest finished(read_digest digest) {
  if (digest.pending_size > 0) {
    std::memset(digest.pending + digest.pending_size, 0,
                sizeof digest.pending - digest.pending_size);
    mix(digest, digest.pending);
  }
  return digest;
}

}  // namespace

void start_digest(read_digest& digest) {
  digest = read_digest{};
  for (std::size_t i = 0; i < 4; ++i) digest.lane[i] = multipliers[3 - i];
}

void digest_bytes(read_digest& digest, const char* data, std::size_t size) {
  digest.size += size;
  if (digest.pending_size > 0) {
    std::size_t piece = sizeof digest.pending - digest.pending_size;
    if (piece > size) piece = size;
    std::memcpy(digest.pending + digest.pending_size, data, piece);
    digest.pending_size += piece;
    data += piece;
    size -= piece;
    if (digest.pending_size < sizeof digest.pending) return;
    mix(digest, digest.pending);
    digest.pending_size = 0;
  }
  // The lanes in scalars of their own, which the bytes read cannot alias,
  // so that they stay in registers: in an array the compiler spills them,
  // or pairs them in vectors that multiply 64 bits slowly.
  std::uint64_t first = digest.lane[0];
  std::uint64_t second = digest.lane[1];
  std::uint64_t third = digest.lane[2];
  std::uint64_t fourth = digest.lane[3];
  for (; size >= sizeof digest.pending; data += 32, size -= 32) {
    first = (first ^ word_at(data)) * multipliers[0];
    second = (second ^ word_at(data + 8)) * multipliers[1];
    third = (third ^ word_at(data + 16)) * multipliers[2];
    fourth = (fourth ^ word_at(data + 24)) * multipliers[3];
  }
  digest.lane[0] = first;
  digest.lane[1] = second;
  digest.lane[2] = third;
  digest.lane[3] = fourth;
  std::memcpy(digest.pending, data, size);
  digest.pending_size = size;
}

bool same_digest(const read_digest& a, const read_digest& b) {
  read_digest first = finished(a);
  read_digest second = finished(b);
  return first.size == second.size &&
         std::memcmp(first.lane, second.lane, sizeof first.lane) == 0;
}
