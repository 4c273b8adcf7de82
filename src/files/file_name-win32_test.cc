/*
 * Checks that the system's form of a name is the same UTF-16 for both origins, byte 0x81 becoming
 * U+00FC each time, and that length alone decides a refusal.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "files/file_name.h"

namespace {

TEST(SystemFileNameTest, ANameIsGivenInUtf16WhateverItsOrigin) {
  // The buffer's room bounds a name, whatever its characters.
  constexpr std::size_t room = sizeof(system_name) / sizeof(system_char);
  // With room at 766, 765 letters and their NUL just fit; 766 letters leave no place for the NUL
  // and give nullptr.
  const std::string longest(room - 1, 'A');
  const std::string too_long(room, 'A');
  const struct {
    std::string text;
    name_origin origin;
    bool refused;
    std::wstring expected;
  } cases[] = {
      {"B\x81RO.CFG", name_origin::bytes, false, L"B\u00fcRO.CFG"},
      {"B\x81RO.CFG", name_origin::unicode, false, L"B\u00fcRO.CFG"},
      {longest, name_origin::bytes, false, std::wstring(longest.size(), L'A')},
      {too_long, name_origin::bytes, true, {}},
  };
  for (const auto& c : cases) {
    system_name buffer;
    const wchar_t* got = system_file_name({c.text.c_str(), c.origin}, buffer);
    if (c.refused) {
      EXPECT_EQ(got, nullptr) << c.text;
      continue;
    }
    ASSERT_NE(got, nullptr) << c.text;
    EXPECT_EQ(std::wstring(got), c.expected) << c.text;
  }
}

}  // namespace
