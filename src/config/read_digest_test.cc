#include "config/read_digest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Returns the digest of text taken in pieces of piece bytes.
read_digest digest_of(const std::string& text, std::size_t piece) {
  read_digest digest;
  start_digest(digest);
  for (std::size_t at = 0; at < text.size(); at += piece) {
    std::string part = text.substr(at, piece);
    digest_bytes(digest, part.data(), part.size());
  }
  return digest;
}

TEST(ReadDigestTest, TheSameBytesInAnyReadsAreTheSameAndAnyByteChangedIsNot) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += static_cast<char>(i * 7 + 3);
  const read_digest whole = digest_of(text, text.size());
  for (std::size_t piece : {1, 5, 31, 32, 33, 64, 199}) {
    EXPECT_TRUE(same_digest(whole, digest_of(text, piece))) << piece;
  }
  // Every byte, every bit of it, the size the same: the tail's too.
  for (std::size_t at = 0; at < text.size(); ++at) {
    for (int bit = 0; bit < 8; ++bit) {
      std::string changed = text;
      changed[at] = static_cast<char>(changed[at] ^ (1 << bit));
      EXPECT_FALSE(same_digest(whole, digest_of(changed, 13)))
          << "byte " << at << ", bit " << bit;
    }
  }
  // A zero more at the end, which the tail's padding holds, is another size.
  EXPECT_FALSE(same_digest(whole, digest_of(text + std::string(1, '\0'), 7)));
  EXPECT_FALSE(
      same_digest(digest_of("", 1), digest_of(std::string(1, '\0'), 1)));
  // Two words swapped.
  std::string swapped = text.substr(8, 8) + text.substr(0, 8) + text.substr(16);
  EXPECT_FALSE(same_digest(whole, digest_of(swapped, 64)));
}

}  // namespace
