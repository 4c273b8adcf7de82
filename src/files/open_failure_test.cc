#include "files/open_failure.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// A failure that falls through to the plain refusal, or shares another's
// words, would tell the operator the wrong cause.
TEST(OpenFailureTest, EveryCauseIsToldInWordsOfItsOwn) {
  const std::string plain = open_failure_words(open_failure::other);
  EXPECT_EQ(open_failure_words(open_failure::none), plain);
  std::map<std::string, int> told;
  for (int value = static_cast<int>(open_failure::none) + 1;
       value < static_cast<int>(open_failure::other); ++value) {
    const std::string words = open_failure_words(open_failure(value));
    EXPECT_NE(words, plain) << "failure " << value;
    EXPECT_FALSE(words.empty()) << "failure " << value;
    auto [first, added] = told.emplace(words, value);
    EXPECT_TRUE(added) << "failure " << value << " is told as failure "
                       << first->second << " is: " << words;
  }
}

}  // namespace
