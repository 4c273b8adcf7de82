// The tests' assertions on bytes: screens, files, answers. On a mismatch
// they print the offset of the first byte that differs and, escaped, the
// bytes around it, where "Actual: false" would say nothing.
#ifndef ZEPH_TESTING_EXPECT_BYTES_H_
#define ZEPH_TESTING_EXPECT_BYTES_H_

#include <gtest/gtest.h>

#include <string>

#include "testing/bytes.h"

// For EXPECT_PRED_FORMAT2: succeeds when both hold the same bytes.
inline testing::AssertionResult bytes_equal(const char* expected_expression,
                                            const char* actual_expression,
                                            const std::string& expected,
                                            const std::string& actual) {
  std::string difference = bytes_difference(expected, actual);
  if (difference.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << actual_expression << " is not " << expected_expression << ": "
         << difference;
}

// For EXPECT_PRED_FORMAT2: succeeds when text holds part.
inline testing::AssertionResult bytes_contain(const char* text_expression,
                                              const char* part_expression,
                                              const std::string& text,
                                              const std::string& part) {
  std::string missing = missing_bytes(text, part);
  if (missing.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << part_expression << " in " << text_expression << ": " << missing;
}

#define EXPECT_BYTES_EQ(actual, expected) \
  EXPECT_PRED_FORMAT2(bytes_equal, expected, actual)
#define ASSERT_BYTES_EQ(actual, expected) \
  ASSERT_PRED_FORMAT2(bytes_equal, expected, actual)
#define EXPECT_BYTES_CONTAIN(text, part) \
  EXPECT_PRED_FORMAT2(bytes_contain, text, part)

#endif  // ZEPH_TESTING_EXPECT_BYTES_H_
