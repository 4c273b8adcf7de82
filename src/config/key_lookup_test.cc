/*
 * Checks the two ways to a key's index in config_format: key_at_start by the key_size bytes that
 * open a line, key_named by a bare name in text of a given size. Both are expected to return
 * key_count when nothing matches.
 */
#include "config/key_lookup.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(KeyLookupTest, EveryKeyIsFoundByItsStartOfLineAndItsName) {
  for (std::size_t key = 0; key < key_count; ++key) {
    const key_format& format = config_format[key];
    std::string line = std::string(format.start) + "value";
    EXPECT_EQ(key_at_start(line.c_str()), key) << format.name;
    std::string unpadded = std::string(format.name) + "=value";
    EXPECT_EQ(key_named(unpadded.data(), unpadded.size()), key) << format.name;
    // Any other byte in any place of its start is another start.
    for (std::size_t at = 0; at < key_size; ++at) {
      for (char other : {' ', 'A', 'Z', 'a', '='}) {
        std::string changed = line;
        if (changed[at] == other) continue;
        changed[at] = other;
        std::size_t found = key_at_start(changed.c_str());
        // The changed bytes may happen to be another key's start, so a hit passes when they equal
        // that key's. Testing key_count first keeps it from being used as an index.
        EXPECT_TRUE(found == key_count ||
                    changed.compare(0, key_size, config_format[found].start) ==
                        0)
            << format.name << " with '" << other << "' at " << at;
      }
    }
  }
}

TEST(KeyLookupTest, ANameIsAWordOfCapitalsThatIsAKeyWhole) {
  // key_count marks the texts that name no key: TA stops short of TAG, TAGS runs past it.
  const struct {
    const char* text;
    std::size_t key;
  } cases[] = {
      {"TAG = B", static_cast<std::size_t>(key_id::tag)},
      {"TAG", static_cast<std::size_t>(key_id::tag)},
      {"PRIVATE=Y", static_cast<std::size_t>(key_id::private_messages)},
      {"TA", key_count},
      {"TAGS = B", key_count},
      {"tag = B", key_count},
      {"", key_count},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(key_named(c.text, std::strlen(c.text)), c.key) << c.text;
  }
}

}  // namespace
