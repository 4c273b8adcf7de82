/*
 * Checks the Windows conversions of a name in both directions: code page 437 to UTF-16 for the
 * system's calls, and a command line's argument to code page 437. Each test runs a table of cases
 * through one function, giving every case a fresh buffer.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "files/file_name.h"

namespace {

TEST(SystemFileNameTest, ANameIsGivenInUtf16WhateverItsOrigin) {
  // The buffer's room bounds a name, whatever its characters.
  constexpr std::size_t room = sizeof(system_name) / sizeof(system_char);
  // The room of 766 units includes the NUL, so 765 letters are the longest name taken and 766 are
  // refused.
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
    // Ends the test here, since a wstring cannot be built from nullptr.
    ASSERT_NE(got, nullptr) << c.text;
    EXPECT_EQ(std::wstring(got), c.expected) << c.text;
  }
}

TEST(CommandLineNameTest, ANameThatDoesNotFitIsToldApartFromOneThatLacks) {
  // Not on this test's command line: read in the ANSI code page, whose 0x80
  // is the euro sign, which code page 437 lacks.
  const struct {
    std::string argument;
    // Counts the NUL: 300 letters fit in 301 bytes, while 300 bytes leave room for 299. The 2000
    // letters already overflow the 766 units of the intermediate UTF-16 buffer, so 4000 bytes do
    // not help.
    std::size_t capacity;
    command_name_flaw flaw;
  } cases[] = {
      {std::string(300, 'A'), 301, command_name_flaw::none},
      {std::string(300, 'A'), 300, command_name_flaw::too_long},
      {std::string(2000, 'A'), 4000, command_name_flaw::too_long},
      {"\x80.CFG", 300, command_name_flaw::lacking},
  };
  for (const auto& c : cases) {
    std::string buffer(c.capacity, '\0');
    command_name_flaw flaw = command_name_flaw::none;
    const char* got = command_line_name(c.argument.c_str(), 1, buffer.data(),
                                        c.capacity, flaw);
    EXPECT_EQ(flaw, c.flaw) << c.argument.size() << " " << c.capacity;
    if (c.flaw == command_name_flaw::none) {
      ASSERT_NE(got, nullptr) << c.argument.size();
      EXPECT_EQ(std::string(got), c.argument);
    } else {
      EXPECT_EQ(got, nullptr) << c.argument.size() << " " << c.capacity;
    }
  }
}

}  // namespace
