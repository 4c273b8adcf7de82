/*
 * Checks which form of a name system_file_name hands to the system: text marked as bytes comes
 * back unchanged, text marked as unicode is turned from code page 437 into UTF-8 or refused with
 * nullptr when too long.
 */
#include <gtest/gtest.h>

#include <string>

#include "files/file_name.h"
#include "testing/expect_bytes.h"

namespace {

TEST(SystemFileNameTest, OnlyANameThatCameAsUnicodeIsGivenInUtf8) {
  // 255 characters beyond ASCII fit the system's form in UTF-8, 256 do not;
  // bytes as they are have no such bound.
  const std::string longest(255, '\x81');
  // The limit reserves three bytes per character: 256 count as 768 and are refused, though as
  // two-byte characters they would fill only 512.
  const std::string too_long(256, '\x81');
  std::string longest_utf8;
  for (std::size_t i = 0; i < longest.size(); ++i) longest_utf8 += "\u00fc";
  const struct {
    std::string text;
    name_origin origin;
    bool refused;
    std::string expected;
  } cases[] = {
      {"B\x81RO.CFG", name_origin::bytes, false, "B\x81RO.CFG"},
      {"B\x81RO.CFG", name_origin::unicode, false, "B\u00fcRO.CFG"},
      {"A.CFG", name_origin::unicode, false, "A.CFG"},
      {longest, name_origin::unicode, false, longest_utf8},
      {too_long, name_origin::unicode, true, ""},
      {too_long, name_origin::bytes, false, too_long},
  };
  for (const auto& c : cases) {
    system_name buffer;
    const char* got = system_file_name({c.text.c_str(), c.origin}, buffer);
    if (c.refused) {
      EXPECT_EQ(got, nullptr) << c.text;
      continue;
    }
    ASSERT_NE(got, nullptr) << c.text;
    EXPECT_BYTES_EQ(got, c.expected) << c.text;
  }
}

}  // namespace
