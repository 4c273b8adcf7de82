#include "app/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(OptionsTest, TheFirstOfHelpVersionAndAnUnknownArgumentDecides) {
  const struct {
    const char* name;
    std::vector<const char*> arguments;
    std::string refused;
    option_action action;
    bool utf_8;
    bool strict;
  } cases[] = {
      {"no argument", {}, "", option_action::run, false, false},
      {"--utf-8", {"--utf-8"}, "", option_action::run, true, false},
      {"--strict", {"--strict"}, "", option_action::run, false, true},
      {"both, twice",
       {"--strict", "--utf-8", "--strict"},
       "",
       option_action::run,
       true,
       true},
      {"--help", {"--help"}, "", option_action::help, false, false},
      {"--version", {"--version"}, "", option_action::version, false, false},
      {"--help before an unknown one",
       {"--help", "--bogus"},
       "",
       option_action::help,
       false,
       false},
      {"an unknown one before --version",
       {"--bogus", "--version"},
       "--bogus",
       option_action::refuse,
       false,
       false},
      {"a short option", {"-h"}, "-h", option_action::refuse, false, false},
      {"an operand",
       {"answers.txt"},
       "answers.txt",
       option_action::refuse,
       false,
       false},
      {"an abbreviation",
       {"--he"},
       "--he",
       option_action::refuse,
       false,
       false},
      {"an option in another case",
       {"--UTF-8"},
       "--UTF-8",
       option_action::refuse,
       false,
       false},
      {"an empty argument", {""}, "", option_action::refuse, false, false},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv = {"zeph"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    program_options options =
        parse_options(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(options.action, c.action) << c.name;
    if (c.action == option_action::refuse) {
      ASSERT_NE(options.refused, nullptr) << c.name;
      EXPECT_EQ(options.refused, c.refused) << c.name;
    }
    if (c.action == option_action::run) {
      EXPECT_EQ(options.utf_8, c.utf_8) << c.name;
      EXPECT_EQ(options.strict, c.strict) << c.name;
    }
  }
}

}  // namespace
