/*
 * Appends to small arrays and compares the whole line, both where the text is cut and where it
 * fits.
 */
#include "text/append.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AppendTest, WhatDoesNotFitIsCutAndTheLineStaysEnded) {
  // Room for 7 characters and the NUL, with a canary after it.
  struct {
    char line[8];
    char after;
  } area{"abc", 'Z'};
  append_text(area.line, "de");
  EXPECT_STREQ(area.line, "abcde");
  // Five of the seven places are taken, so only the digits 12 go in.
  append_number(area.line, 1234);
  EXPECT_STREQ(area.line, "abcde12") << "the number cut";
  append_text(area.line, "f");
  EXPECT_STREQ(area.line, "abcde12") << "a full line";
  EXPECT_EQ(area.after, 'Z');
}

TEST(AppendTest, ANumberIsWrittenInDecimalWhole) {
  for (std::uint64_t number : {std::uint64_t{0}, std::uint64_t{7},
                               std::uint64_t{18446744073709551615u}}) {
    // The longest case fills 26 bytes: 5 of prefix, 20 digits and the NUL.
    char line[32] = "line ";
    append_number(line, number);
    EXPECT_EQ(std::string(line), "line " + std::to_string(number)) << number;
  }
}

}  // namespace
