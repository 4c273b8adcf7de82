#include "text/byte_search.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An 'x', or an 'r' that no 'n' follows.
bool wanted(unsigned char byte, unsigned char next) {
  return (byte == 'x') | ((byte == 'r') & (next != 'n'));
}

std::size_t found_at(const std::string& text, std::size_t from) {
  return static_cast<std::size_t>(
      find_byte(text.data() + from, text.data() + text.size(), wanted) -
      text.data());
}

TEST(ByteSearchTest, TheFirstWantedByteIsFoundInAnyPlaceOfAChunk) {
  // Around the chunks' edges and the text's end, from starts on and off
  // them.
  const std::size_t size = 700;
  for (std::size_t from : {0, 1, 255}) {
    for (std::size_t at = from; at < size; ++at) {
      for (const char* what : {"x", "r", "rx"}) {
        std::string text(size, 'a');
        text.replace(at, std::string(what).size(), what).resize(size);
        EXPECT_EQ(found_at(text, from), at)
            << "'" << what << "' at " << at << " from " << from;
      }
      // An 'r' before an 'n' is not wanted; at the end, none follows it.
      std::string pair(size, 'a');
      pair[at] = 'r';
      if (at + 1 < size) pair[at + 1] = 'n';
      EXPECT_EQ(found_at(pair, from), at + 1 < size ? size : at)
          << "'rn' at " << at << " from " << from;
    }
    EXPECT_EQ(found_at(std::string(size, 'a'), from), size) << from;
  }
}

}  // namespace
