#include "console/typing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

namespace {

// One read as the platform would give it: data with its units, or an event.
template <typename Unit>
struct scripted_read {
  input_event event;
  std::basic_string<Unit> units;
};

template <typename Unit>
scripted_read<Unit> data(std::basic_string<Unit> units) {
  return {input_event::data, std::move(units)};
}

// The raw reads of a run, given one by one; the end after the last.
template <typename Unit>
struct script {
  static inline std::vector<scripted_read<Unit>> reads;
  static inline std::size_t next = 0;

  static input_read read(Unit* units, std::size_t capacity) {
    if (next == reads.size()) return {input_event::end, 0};
    const scripted_read<Unit>& step = reads[next++];
    if (step.event != input_event::data) return {step.event, 0};
    EXPECT_LE(step.units.size(), capacity);
    std::size_t count = std::min(step.units.size(), capacity);
    std::copy(step.units.begin(), step.units.begin() + count, units);
    return {input_event::data, count};
  }
};

std::string flaw_name(input_flaw flaw) {
  switch (flaw) {
    case input_flaw::none:
      return "";
    case input_flaw::control_character:
      return " {control}";
    case input_flaw::not_in_code_page:
      return " {not in code page}";
  }
  return " {?}";
}

bool ends_line(char byte) { return byte == '\n' || byte == '\x1a'; }

// Runs the decoder over reads until the end and returns what it gave: each
// line as the reader puts it together from its chunks, with the worst flaw
// of those chunks, and each event. Fails the test when a chunk holds more
// than one line, or a line end anywhere but at its end.
template <typename Unit>
std::vector<std::string> decode_all(std::vector<scripted_read<Unit>> reads,
                                    std::size_t capacity = 256) {
  script<Unit>::reads = std::move(reads);
  script<Unit>::next = 0;
  static typing_decoder<Unit> decoder;
  typing_clear(decoder);
  std::vector<std::string> lines;
  std::string line;
  input_flaw flaw = input_flaw::none;
  char buffer[256];
  for (int calls = 0; calls < 10000; ++calls) {
    input_chunk chunk =
        typing_next_line(decoder, &script<Unit>::read, buffer, capacity);
    if (chunk.event == input_event::interrupted) lines.emplace_back("{intr}");
    if (chunk.event == input_event::continued) lines.emplace_back("{cont}");
    if (chunk.event == input_event::end) break;
    if (chunk.event != input_event::data) continue;
    EXPECT_GT(chunk.count, 0u);
    std::string text(buffer, chunk.count);
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
      EXPECT_FALSE(ends_line(text[i])) << "a chunk of two lines: " << text;
    }
    line += text;
    flaw = std::max(flaw, chunk.flaw);
    if (ends_line(text.back())) {
      lines.push_back(line + flaw_name(flaw));
      line.clear();
      flaw = input_flaw::none;
    }
  }
  if (!line.empty()) lines.push_back(line + flaw_name(flaw) + " {no end}");
  return lines;
}

// Checks that the lines of text come out the same whichever two reads it is
// cut into, and in reads of one unit each.
template <typename Unit>
void expect_same_however_cut(const std::basic_string<Unit>& text,
                             const std::vector<std::string>& expected) {
  ASSERT_EQ(decode_all<Unit>({data(text)}), expected);
  for (std::size_t cut = 1; cut < text.size(); ++cut) {
    EXPECT_EQ(
        decode_all<Unit>({data(text.substr(0, cut)), data(text.substr(cut))}),
        expected)
        << "cut after unit " << cut;
    // A stop and continue between the two reads keeps the start too; it
    // comes after the lines that the first read ends.
    std::vector<std::string> continued = expected;
    auto ended_lines = std::count_if(text.begin(), text.begin() + cut,
                                     [](Unit unit) { return unit == '\n'; });
    continued.insert(continued.begin() + ended_lines, "{cont}");
    EXPECT_EQ(decode_all<Unit>({data(text.substr(0, cut)),
                                {input_event::continued, {}},
                                data(text.substr(cut))}),
              continued)
        << "cut after unit " << cut << " by a continue";
  }
  std::vector<scripted_read<Unit>> units;
  std::transform(
      text.begin(), text.end(), std::back_inserter(units),
      [](Unit unit) { return data(std::basic_string<Unit>(1, unit)); });
  EXPECT_EQ(decode_all<Unit>(units), expected) << "one unit a read";
}

TEST(TypingTest, CutAnywhereDecodesAsWhole) {
  const struct {
    const char* name;
    std::variant<std::string, std::wstring> text;
    std::vector<std::string> lines;
  } cases[] = {
      {"UTF-8",
       "Z\u00fcrich \u20acuro \U0001F600 S\u00fcd\n"
       "a\tb\x1b[D\n"
       "\u00c7\u00e9\x1a",
       {"Z\x81rich ?uro ? S\x81"
        "d\n {not in code page}",
        "a\tb\x1b[D\n {control}", "\x80\x82\x1a"}},
      {"UTF-16",
       // U+1F600 as its surrogate pair, whatever the size of wchar_t.
       L"Z\u00fcrich \u20acuro " +
           std::wstring{wchar_t{0xD83D}, wchar_t{0xDE00}} +
           L" S\u00fcd\r\na\tb\x1b[D\n\u00c7\u00e9\x1a",
       {"Z\x81rich ?uro ? S\x81"
        "d\r\n {not in code page}",
        "a\tb\x1b[D\n {control}", "\x80\x82\x1a"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::visit(
        [&](const auto& text) { expect_same_however_cut(text, c.lines); },
        c.text);
  }
}

TEST(TypingTest, BrokenAndCutCharactersAreFlagged) {
  const struct {
    const char* name;
    std::variant<std::vector<scripted_read<char>>,
                 std::vector<scripted_read<wchar_t>>>
        reads;
    std::vector<std::string> lines;
  } cases[] = {
      {"a lead byte before ASCII",
       std::vector{data<char>("\xc3(\n")},
       {"?(\n {not in code page}"}},
      {"a stray continuation byte",
       std::vector{data<char>("a\xbc\n")},
       {"a?\n {not in code page}"}},
      {"a character cut by the end",
       std::vector{data<char>("W\xc3")},
       {"W? {not in code page} {no end}"}},
      {"a character cut by the end after a read",
       std::vector{data<char>("W\xe2\x82"), data<char>("")},
       {"W?? {not in code page} {no end}"}},
      {"a high surrogate alone",
       std::vector{data(std::wstring{wchar_t{0xD83D}, L'a', L'\n'})},
       {"?a\n {not in code page}"}},
      {"a low surrogate alone",
       std::vector{data(std::wstring{wchar_t{0xDE00}, L'\n'})},
       {"?\n {not in code page}"}},
      {"a pair cut by the end",
       std::vector{data(std::wstring{L'W', wchar_t{0xD83D}})},
       {"W? {not in code page} {no end}"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(std::visit([](const auto& reads) { return decode_all(reads); },
                         c.reads),
              c.lines)
        << c.name;
  }
}

TEST(TypingTest, AnEventComesThroughAndTheCutCharacterWaitsForItsRest) {
  for (input_event event : {input_event::interrupted, input_event::continued}) {
    std::string name = event == input_event::interrupted ? "{intr}" : "{cont}";
    EXPECT_EQ(decode_all<char>(
                  {data<char>("W\xc3"), {event, ""}, data<char>("\xbc\n")}),
              std::vector<std::string>({name, "W\x81\n"}))
        << name;
  }
}

TEST(TypingTest, ALineLongerThanTheBufferComesInPieces) {
  EXPECT_EQ(decode_all<char>({data<char>("ab\u00fc\u00fcc\nd\n")}, 2),
            std::vector<std::string>({"ab\x81\x81"
                                      "c\n",
                                      "d\n"}));
}

TEST(TypingTest, ReadyOnlyWithAWholeCharacterOrAtTheEnd) {
  const struct {
    std::string held;
    bool ended;
    bool ready;
  } cases[] = {
      {"", false, false},         {"W", false, true},
      {"\xc3", false, false},     {"\xc3\xbc", false, true},
      {"\xe2\x82", false, false}, {"\xc3", true, true},
      {"", true, true},           {"\xff", false, true},
  };
  static typing_decoder<char> decoder;
  for (const auto& c : cases) {
    typing_clear(decoder);
    std::copy(c.held.begin(), c.held.end(), decoder.held);
    decoder.end = c.held.size();
    decoder.ended = c.ended;
    EXPECT_EQ(typing_ready(decoder), c.ready)
        << testing::PrintToString(c.held) << (c.ended ? " ended" : "");
  }
  static typing_decoder<wchar_t> wide;
  typing_clear(wide);
  wide.held[0] = wchar_t{0xD83D};
  wide.end = 1;
  EXPECT_FALSE(typing_ready(wide));
  wide.held[1] = wchar_t{0xDE00};
  wide.end = 2;
  EXPECT_TRUE(typing_ready(wide));
}

}  // namespace
