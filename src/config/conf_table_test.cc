#include "config/conf_table.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace {

std::uint64_t link(const std::string& value, std::uint64_t line) {
  return link_conference(value.data(), value.size(), line);
}

TEST(ConfTableTest, ConferencesLinkedTwiceAreWarnedOfWithTheFirstLine) {
  // Numbers and other values, many of them, each linked once and then a
  // few again; a number's leading zero makes another value.
  clear_conferences();
  std::vector<std::string> values;
  values.reserve(3000);
  for (int i = 0; i < 3000; ++i) {
    values.push_back(i % 3 == 0 ? std::to_string(i) : "C" + std::to_string(i));
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(link(values[i], 21 + 5 * i), 0u) << values[i];
  }
  const struct {
    const char* value;
    std::uint64_t first;
  } again[] = {
      {"0", 21}, {"C1", 26}, {"2997", 21 + 5 * 2997}, {"C2998", 21 + 5 * 2998},
      {"00", 0}, {"C01", 0}};
  for (const auto& c : again) {
    EXPECT_EQ(link(c.value, 100000), c.first) << c.value;
  }
  // Forgotten for the next file.
  clear_conferences();
  EXPECT_EQ(link("0", 5), 0u);
}

TEST(ConfTableTest, ConferencesPastTheRecordedOnesAreCheckedInLinearTime) {
  // Numbers in sequence, more than are recorded: those past them must not
  // each search the run of recorded ones, which took about a minute.
  clear_conferences();
  auto start = std::chrono::steady_clock::now();
  std::uint64_t linked = 0;
  for (int i = 0; i < 400000; ++i) {
    if (link(std::to_string(i), 21 + 5 * static_cast<std::uint64_t>(i)) != 0) {
      ++linked;
    }
  }
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::seconds(5));
  EXPECT_EQ(linked, 0u);
  // The first ones are still recorded.
  EXPECT_EQ(link("7", 1), 21u + 5 * 7);
}

}  // namespace
