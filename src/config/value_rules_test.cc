/*
 * Checks value_fault_of against a table of values, each with its key and the one fault expected.
 * The keys are chosen to reach the different forms, and the values lie mostly at the edges of a
 * rule, with a good value beside one that just breaks it. The static_assert ties the longest value
 * to the longest answer at compile time.
 */
#include "config/value_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "console/prompt.h"

namespace {

// The dialogs write an answer as a value, so the longest of each is one.
static_assert(longest_value == longest_answer, "a value is an answer");

// The numbers sit on both sides of the 32-bit limits: 2147483647 and -2147483648 pass, and one
// step beyond either fails. The lengths do the same: 79 characters pass for WORK and 80 do not,
// while "A, " and 62 more make 65 for IMPORTTAG, which with the key's 14 is 79.
TEST(ValueRulesTest, EachFormTakesWhatTheDialogsWriteAndNothingElse) {
  const struct {
    std::string value;
    // The key decides the form, so the same value can differ by key: "" is empty for TAG but no
    // fault for HUBNUM.
    key_id key;
    value_fault fault;
  } cases[] = {
      {"WILDCAT2", key_id::system, value_fault::none},
      {"WILDCAT3", key_id::system, value_fault::none},
      {"WILDCAT4", key_id::system, value_fault::not_wildcat},
      {"wildcat3", key_id::system, value_fault::not_wildcat},
      {"", key_id::system, value_fault::empty},
      {packer_values[0], key_id::packer, value_fault::none},
      {packer_values[4], key_id::packer, value_fault::none},
      {std::string(packer_values[2]) + " ", key_id::packer,
       value_fault::not_packer},
      {"ZIP", key_id::packer, value_fault::not_packer},
      {"Y", key_id::append, value_fault::none},
      {"N", key_id::private_messages, value_fault::none},
      {"y", key_id::append, value_fault::not_yes_no},
      {"YES", key_id::append, value_fault::not_yes_no},
      {"", key_id::append, value_fault::empty},
      {"0", key_id::attlimit, value_fault::none},
      {"2147483647", key_id::attlimit, value_fault::none},
      {"-2147483648", key_id::attlimit, value_fault::none},
      {"2147483648", key_id::attlimit, value_fault::not_number},
      {"-2147483649", key_id::attlimit, value_fault::not_number},
      {"99999999999", key_id::attlimit, value_fault::not_number},
      {"-0", key_id::attlimit, value_fault::not_number},
      {"05", key_id::attlimit, value_fault::not_number},
      {"+5", key_id::attlimit, value_fault::not_number},
      {"-", key_id::attlimit, value_fault::not_number},
      {"1.5", key_id::attlimit, value_fault::not_number},
      {" 5", key_id::attlimit, value_fault::not_number},
      {"MAYBE 1", key_id::ttag, value_fault::none},
      {"\x81", key_id::tag, value_fault::none},
      {"MAYBe", key_id::ttag, value_fault::not_capitals},
      {"", key_id::tag, value_fault::empty},
      {"", key_id::hubnum, value_fault::none},
      {"any thing", key_id::hubnum, value_fault::none},
      {std::string(79, 'w'), key_id::work, value_fault::none},
      {std::string(80, 'w'), key_id::work, value_fault::too_long},
      {"", key_id::nextmsg, value_fault::empty},
      // A tagline's whole line counts, its key's 14 characters with it.
      {"A, " + std::string(62, 't'), key_id::importtag, value_fault::none},
      {std::string(66, 't'), key_id::exporttag, value_fault::tagline_too_long},
      {"", key_id::importtag, value_fault::empty},
  };
  for (const auto& c : cases) {
    // The size is passed along with the data, so a trailing space, as in the packer row, counts as
    // part of the value.
    EXPECT_EQ(value_fault_of(c.key, c.value.data(), c.value.size()), c.fault)
        << format_of(c.key).name << " = '" << c.value << "'";
  }
}

}  // namespace
