/*
 * Feeds code units through the typing decoder, and whole answer files through a session, and
 * compares the code page 437 text and the refusals that come out. The decoder tests put raw reads
 * into the static members of script, and decode_all calls typing_next_line until the end, so a
 * test chooses where a character is cut. The answer file tests give bytes to a fake_console and
 * collect what ask leaves in input_line. Runs over the same Unit share one script and one decoder,
 * so decode_all resets both before its first read. Flaws and events become braced text such as
 * "{cont}", so one list of strings shows their order among the lines.
 */
#include "console/typing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

#include "console/prompt.h"
#include "testing/session.h"
#include "testing/utf16.h"

namespace {

// One read as the platform would give it: data with its units, or an event.
template <typename Unit>
struct scripted_read {
  // Unless this is data, units is ignored and script::read gives the event with a count of 0.
  input_event event;
  std::basic_string<Unit> units;
};

// A string literal needs the unit spelled out, as in data<char>("W"), because Unit cannot be
// deduced from it; a std::wstring argument deduces it.
template <typename Unit>
scripted_read<Unit> data(std::basic_string<Unit> units) {
  return {input_event::data, std::move(units)};
}

// The raw reads of a run, given one by one; the end after the last.
template <typename Unit>
struct script {
  // Static because typing_read is a plain function pointer, which carries no state of its own.
  // Each Unit has its own reads and next.
  static inline std::vector<scripted_read<Unit>> reads;
  // Index of the step that the next call of read gives; it stops at reads.size(), where each
  // further call gives the end again.
  static inline std::size_t next = 0;

  static input_read read(Unit* units, std::size_t capacity) {
    if (next == reads.size()) return {input_event::end, 0};
    // The step is used up here whatever it holds, so an event is given once and the data after it
    // comes with the following call.
    const scripted_read<Unit>& step = reads[next++];
    if (step.event != input_event::data) return {step.event, 0};
    // A step must fit into one read: next has already moved on, so units beyond capacity would be
    // lost. The minimum below keeps the copy inside the caller's array even when this check fails.
    EXPECT_LE(step.units.size(), capacity);
    std::size_t count = std::min(step.units.size(), capacity);
    std::copy(step.units.begin(), step.units.begin() + count, units);
    return {input_event::data, count};
  }
};

// The text is appended to a line, hence the leading space; no flaw adds nothing, so a clean line
// compares as its bare bytes.
std::string flaw_name(input_flaw flaw) {
  switch (flaw) {
    case input_flaw::none:
      return "";
    case input_flaw::control_character:
      return " {control}";
    case input_flaw::not_in_code_page:
      return " {not in code page}";
    case input_flaw::not_in_encoding:
      return " {not in encoding}";
  }
  return " {?}";
}

// The byte 0x1a ends a line just as a line feed does. A carriage return does not, so "\r\n" stays
// together at the end of one line.
bool ends_line(char byte) { return byte == '\n' || byte == '\x1a'; }

// Runs the decoder over reads until the end and returns what it gave: each
// line as the reader puts it together from its chunks, with the worst flaw
// of those chunks, and each event. Fails the test when a chunk holds more
// than one line, or a line end anywhere but at its end.
template <typename Unit>
std::vector<std::string> decode_all(std::vector<scripted_read<Unit>> reads,
                                    std::size_t capacity = 256) {
  // The script must be in place and rewound before the first call of typing_next_line, since the
  // previous run left next at its own end.
  script<Unit>::reads = std::move(reads);
  script<Unit>::next = 0;
  // Static, so the 4096 units stay off the stack and bytes starts as zero, which is utf8. The
  // units and the ended mark of an earlier run would survive too, hence the typing_clear.
  static typing_decoder<Unit> decoder;
  typing_clear(decoder);
  std::vector<std::string> lines;
  std::string line;
  input_flaw flaw = input_flaw::none;
  // The upper limit for capacity: typing_next_line is told capacity and not this size, so a larger
  // value would let it write past the array.
  char buffer[256];
  // Bounded so that a decoder that never reports the end fails the comparison instead of hanging
  // the test.
  for (int calls = 0; calls < 10000; ++calls) {
    input_chunk chunk =
        typing_next_line(decoder, &script<Unit>::read, buffer, capacity);
    // An event is listed at once, while line may hold the beginning of an unfinished line. It
    // therefore stands before the line that it interrupts.
    if (chunk.event == input_event::interrupted) lines.emplace_back("{intr}");
    if (chunk.event == input_event::continued) lines.emplace_back("{cont}");
    if (chunk.event == input_event::end) break;
    if (chunk.event != input_event::data) continue;
    // A data chunk has at least one byte; text.back() below depends on it.
    EXPECT_GT(chunk.count, 0u);
    std::string text(buffer, chunk.count);
    // The last byte is left out, as a line end is allowed there. For "a\nb\n" the check fails at
    // index 1.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
      EXPECT_FALSE(ends_line(text[i])) << "a chunk of two lines: " << text;
    }
    line += text;
    // The larger enumerator wins, so the order of input_flaw decides which flaw is the worse when
    // a line comes in several chunks.
    flaw = std::max(flaw, chunk.flaw);
    if (ends_line(text.back())) {
      lines.push_back(line + flaw_name(flaw));
      line.clear();
      flaw = input_flaw::none;
    }
  }
  // What remains had no line end before the input ended; the marker tells it from a finished line.
  if (!line.empty()) lines.push_back(line + flaw_name(flaw) + " {no end}");
  return lines;
}

// Checks that the lines of text come out the same whichever two reads it is
// cut into, and in reads of one unit each.
template <typename Unit>
void expect_same_however_cut(const std::basic_string<Unit>& text,
                             const std::vector<std::string>& expected) {
  // An assertion, because when the uncut text already comes out wrong, the same failure for each
  // cut would add nothing.
  ASSERT_EQ(decode_all<Unit>({data(text)}), expected);
  // Runs from 1 to one less than the size, so neither read is empty.
  for (std::size_t cut = 1; cut < text.size(); ++cut) {
    EXPECT_EQ(
        decode_all<Unit>({data(text.substr(0, cut)), data(text.substr(cut))}),
        expected)
        << "cut after unit " << cut;
    // A stop and continue between the two reads keeps the start too; it
    // comes after the lines that the first read ends.
    std::vector<std::string> continued = expected;
    // The line feeds before the cut are the lines already listed when the event arrives. For
    // "ab\ncd\n" cut after unit 4 that is one, so "{cont}" goes in at index 1, before "cd\n",
    // although its "c" was read earlier.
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

// The first line of each text has characters that the code page lacks, the second an escape byte,
// and the third is clean and ends in 0x1a, so a flaw that leaks into a neighbouring line shows. A
// lacking character gives one question mark however many units it takes: the euro sign has three
// in UTF-8 and one in UTF-16.
TEST(TypingTest, CutAnywhereDecodesAsWhole) {
  const struct {
    const char* name;
    std::variant<std::string, std::wstring> text;
    // Literals are split behind "\x81" where a hexadecimal digit follows, since "\x81d" would be
    // read as a single escape.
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
    // The alternative held by text selects Unit, so one table serves both char and wchar_t.
    std::visit(
        [&](const auto& text) { expect_same_however_cut(text, c.lines); },
        c.text);
  }
}

// A broken unit becomes a question mark and the valid unit behind it is kept: "\xc3(" gives "?(".
// What the end cuts gives one mark for each unit held, so "\xe2\x82" gives two.
TEST(TypingTest, BrokenAndCutCharactersAreFlagged) {
  const struct {
    const char* name;
    // An empty data step is not the end: it gives a data event with a count of 0, and the end
    // comes with the read after it.
    std::variant<std::vector<scripted_read<char>>,
                 std::vector<scripted_read<wchar_t>>>
        reads;
    std::vector<std::string> lines;
  } cases[] = {
      {"a lead byte before ASCII",
       std::vector{data<char>("\xc3(\n")},
       {"?(\n {not in encoding}"}},
      {"a stray continuation byte",
       std::vector{data<char>("a\xbc\n")},
       {"a?\n {not in encoding}"}},
      {"a character cut by the end",
       std::vector{data<char>("W\xc3")},
       {"W? {not in encoding} {no end}"}},
      {"a character cut by the end after a read",
       std::vector{data<char>("W\xe2\x82"), data<char>("")},
       {"W?? {not in encoding} {no end}"}},
      {"a high surrogate alone",
       std::vector{data(std::wstring{wchar_t{0xD83D}, L'a', L'\n'})},
       {"?a\n {not in encoding}"}},
      {"a low surrogate alone",
       std::vector{data(std::wstring{wchar_t{0xDE00}, L'\n'})},
       {"?\n {not in encoding}"}},
      {"a pair cut by the end",
       std::vector{data(std::wstring{L'W', wchar_t{0xD83D}})},
       {"W? {not in encoding} {no end}"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(std::visit([](const auto& reads) { return decode_all(reads); },
                         c.reads),
              c.lines)
        << c.name;
  }
}

// The event falls between the two bytes of U+00FC. It must come through without losing the held
// 0xc3, which then joins 0xbc to give 0x81. The event is listed first because the line ends only
// after it.
TEST(TypingTest, AnEventComesThroughAndTheCutCharacterWaitsForItsRest) {
  for (input_event event : {input_event::interrupted, input_event::continued}) {
    std::string name = event == input_event::interrupted ? "{intr}" : "{cont}";
    EXPECT_EQ(decode_all<char>(
                  {data<char>("W\xc3"), {event, ""}, data<char>("\xbc\n")}),
              std::vector<std::string>({name, "W\x81\n"}))
        << name;
  }
}

// The first line is 6 bytes of code page 437, so with room for 2 it takes at least three chunks,
// which decode_all joins again. The second line must still start in a chunk of its own.
TEST(TypingTest, ALineLongerThanTheBufferComesInPieces) {
  EXPECT_EQ(decode_all<char>({data<char>("ab\u00fc\u00fcc\nd\n")}, 2),
            std::vector<std::string>({"ab\x81\x81"
                                      "c\n",
                                      "d\n"}));
}

// A lone 0xc3 may yet be completed, so it waits, unless the input has ended and nothing more can
// come. 0xff can begin no character, so it is ready at once as a broken one. An empty decoder is
// ready after the end because it can report that end.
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
    // The units are put in from held[0], which relies on typing_clear leaving start at 0; end has
    // to be set by hand, as no read does it here.
    std::copy(c.held.begin(), c.held.end(), decoder.held);
    decoder.end = c.held.size();
    decoder.ended = c.ended;
    EXPECT_EQ(typing_ready(decoder), c.ready)
        << testing::PrintToString(c.held) << (c.ended ? " ended" : "");
  }
  static typing_decoder<wchar_t> wide;
  typing_clear(wide);
  // A high surrogate alone waits for its partner; the low one that follows completes the pair.
  wide.held[0] = wchar_t{0xD83D};
  wide.end = 1;
  EXPECT_FALSE(typing_ready(wide));
  wide.held[1] = wchar_t{0xDE00};
  wide.end = 2;
  EXPECT_TRUE(typing_ready(wide));
}

// What the questions of a run took from an answer file.
struct file_answers {
  // Accepted lines in code page 437, without their line ends; a refused line leaves no entry.
  std::vector<std::string> answers;
  // The prompts and refusals in the order they were printed, which shows how often a question was
  // asked again.
  std::string output;
};

// Asks "Q: " on an answer file of bytes without a mark read as unmarked,
// chunk bytes a read (all at once for 0), until the input ends.
file_answers answers_of(const std::string& bytes, answer_encoding unmarked,
                        std::size_t chunk) {
  fake_console console;
  console.input = bytes;
  if (chunk != 0) console.chunks = {chunk};
  file_answers taken;
  session_result run = run_call(console, [&] {
    start_input(unmarked);
    // The loop has no exit of its own: run_call returns once the input ends inside ask. The
    // answers are gathered by reference and copied out of input_line before the next question, so
    // they outlast the run.
    for (;;) {
      ask("Q: ");
      taken.answers.emplace_back(input_line);
    }
  });
  taken.output = run.output;
  return taken;
}

// Returns the code page 437 bytes of UTF-8 text that code page 437 can hold.
std::string cp437_of(const std::string& utf8) {
  // Each character takes one byte in code page 437 and at least one in UTF-8, so the UTF-8 length
  // is always room enough; the surplus is cut off below.
  std::string bytes(utf8.size(), '\0');
  decoded_text decoded = decode_utf8_line(utf8.data(), utf8.size(),
                                          bytes.data(), bytes.size(), false);
  // A character that the code page lacks would make the expected text itself wrong, so a mistake
  // in a test's table is reported here.
  EXPECT_EQ(decoded.flaw, input_flaw::none) << utf8;
  bytes.resize(decoded.written);
  return bytes;
}

// 0 gives the whole file at once. 1 cuts every character and mark of several bytes, and 3 and 7
// also cut UTF-16 units in half.
const std::size_t chunk_sizes[] = {0, 1, 2, 3, 7};

// Expected for a character missing from the code page and, in these tests, for bytes that are
// invalid in the file's encoding as well.
const std::string lacks =
    "\a\tAnswer has a character that code page 437 lacks!\n";

TEST(AnswerEncodingTest, TheSameAnswersInEveryEncodingGiveTheSameText) {
  // A first line in ASCII, so that the encoding is found past the start.
  const std::string utf8 =
      "5\nGr\u00fc\u00dfe.CFG\ncaf\u00e9 \u00bd \u00a3 "
      "\u00a2\r\nok\n";
  const std::vector<std::string> expected = {"5",
                                             "Gr\x81\xe1"
                                             "e.CFG",
                                             "caf\x82 \xab \x9c \x9b", "ok"};
  const std::string cp437 =
      "5\nGr\x81\xe1"
      "e.CFG\ncaf\x82 \xab \x9c \x9b\r\nok\n";
  // Differs from the code page 437 text only in the cent sign, 0xbd here and 0x9b there. That byte
  // shows whether the text was decoded or just passed on.
  const std::string cp850 =
      "5\nGr\x81\xe1"
      "e.CFG\ncaf\x82 \xab \x9c \xbd\r\nok\n";
  const std::string cp1252 =
      "5\nGr\xfc\xdf"
      "e.CFG\ncaf\xe9 \xbd \xa3 \xa2\r\nok\n";
  const std::string utf8_mark = "\xef\xbb\xbf";
  const std::string le_mark = "\xff\xfe";
  const std::string be_mark = "\xfe\xff";
  const std::string utf16le = utf16_of(utf8, true);
  const std::string utf16be = utf16_of(utf8, false);
  const struct {
    const char* name;
    std::string bytes;
    // In the cases named "over" this contradicts the mark. The mark must win, and its own bytes
    // must not turn up in the first answer, "5".
    answer_encoding unmarked;
  } cases[] = {
      {"code page 437, found", cp437, answer_encoding::detect},
      {"code page 437, named", cp437, answer_encoding::cp437},
      {"UTF-8, found", utf8, answer_encoding::detect},
      {"UTF-8, named", utf8, answer_encoding::utf8},
      {"UTF-8 with a mark, found", utf8_mark + utf8, answer_encoding::detect},
      {"UTF-8 with a mark over cp437", utf8_mark + utf8,
       answer_encoding::cp437},
      {"UTF-8 with a mark over cp1252", utf8_mark + utf8,
       answer_encoding::cp1252},
      {"UTF-16LE, named", utf16le, answer_encoding::utf16le},
      {"UTF-16LE with a mark, found", le_mark + utf16le,
       answer_encoding::detect},
      {"UTF-16LE with a mark over utf-16be", le_mark + utf16le,
       answer_encoding::utf16be},
      {"UTF-16BE, named", utf16be, answer_encoding::utf16be},
      {"UTF-16BE with a mark over cp850", be_mark + utf16be,
       answer_encoding::cp850},
      {"code page 850, named", cp850, answer_encoding::cp850},
      {"code page 1252, named", cp1252, answer_encoding::cp1252},
  };
  for (const auto& c : cases) {
    for (std::size_t chunk : chunk_sizes) {
      file_answers taken = answers_of(c.bytes, c.unmarked, chunk);
      EXPECT_EQ(taken.answers, expected) << c.name << ", chunk " << chunk;
      // Four answers and five prompts: the last question is the one that meets the end of the
      // input.
      EXPECT_EQ(taken.output, "Q: Q: Q: Q: Q: ")
          << c.name << ", chunk " << chunk;
    }
  }
}

TEST(AnswerEncodingTest, RealCodePage437TextIsNeverTakenForUtf8) {
  // Taglines with frames and blocks, and names with accents, as a board's
  // operator writes them in code page 437: the first byte above 127 never
  // begins a well-formed UTF-8 character. The same text in UTF-8 is found
  // to be UTF-8, and both give the same answer.
  const char* const texts[] = {
      "╔══════════════════════════════╗",
      "║  Via the Hub, Wildcat! 3     ║",
      "╚══════════════════════════════╝",
      "░▒▓█ The Lair BBS █▓▒░",
      "┌─┤ Fidonet 1:234/567 ├─┐",
      "└──────────────┘",
      "├─ CONF 101 ─┤",
      "│ Hub │",
      "╓─╖ ╙─╜ ╒═╕ ╘═╛",
      "▄▀▄▀ Retro ▀▄▀▄",
      "─═≡ Hub Mail ≡═─",
      "■ OLX 1.53 ■ Taglines for all",
      "·∙· QWK ·∙·",
      "François Müller",
      "José Peña",
      "Ångström",
      "Zoë Brontë",
      "Jürgen Großmann",
      "Ñandú Río",
      "Straße",
      "ß",
      "Ça va",
      "Über-Sysop",
      "Ärger Öl",
      "Éric Côté",
      "Göteborg Malmö",
      "µ-Soft",
      "£5 ¥100 ¢50",
      "½ price, ¼ off",
      "«Salut»",
  };
  for (const char* text : texts) {
    std::string cp437 = cp437_of(text);
    // In code page 437 the text "ß" is 0xe1, which could begin a character of three bytes, but the
    // line feed behind it is no continuation byte, so the file is taken as code page 437. In UTF-8
    // it is 0xc3 0x9f, which is well formed and decodes to 0xe1, the same answer.
    for (const std::string& bytes : {cp437, std::string(text)}) {
      // With one byte a read, the first byte above 127 arrives without the bytes that decide what
      // it is, so the choice has to wait for them.
      for (std::size_t chunk : {0, 1}) {
        file_answers taken =
            answers_of("ok\n" + bytes + "\n", answer_encoding::detect, chunk);
        EXPECT_EQ(taken.answers, std::vector<std::string>({"ok", cp437}))
            << text << (bytes == cp437 ? " in code page 437" : " in UTF-8")
            << ", chunk " << chunk;
        EXPECT_EQ(taken.output, "Q: Q: Q: ") << text << ", chunk " << chunk;
      }
    }
  }
}

TEST(AnswerEncodingTest, ALineNotValidInTheFileEncodingIsRefused) {
  // The first question is refused and asked again, "ok" answers it, and the last prompt meets the
  // end.
  const std::string ok_again = "Q: " + lacks + "Q: Q: ";
  // The first byte above 127 beyond the first read and its blocks, after
  // a thousand lines of ASCII.
  const std::string ascii_line = std::string(69, 'x');
  std::string far_bytes;
  std::vector<std::string> far_answers;
  std::string far_output;
  // Each line is 70 bytes with its line feed, so the first byte above 127 comes after 70000 bytes,
  // far more than typing_room.
  for (int i = 0; i < 1000; ++i) {
    far_bytes += ascii_line + "\n";
    far_answers.push_back(ascii_line);
    far_output += "Q: ";
  }
  // The valid U+00FC decides for UTF-8, which makes the lone 0x81 on the next line invalid. The
  // one answer "\x81" is the decoded letter and not that raw byte.
  far_bytes += "\u00fc\n\x81\n";
  far_answers.emplace_back("\x81");
  far_output += "Q: Q: " + lacks;
  // Enough after it that it lies inside a whole block of the search.
  for (int i = 0; i < 10; ++i) {
    far_bytes += ascii_line + "\n";
    far_answers.push_back(ascii_line);
    far_output += "Q: ";
  }
  far_output += "Q: ";
  const struct {
    const char* name;
    std::string bytes;
    answer_encoding unmarked;
    std::vector<std::string> answers;
    // Each refusal costs one more prompt than there are answers. When the last line has no line
    // end, no prompt follows it: "ok\nab\xc3" gives two answers and two prompts.
    std::string output;
  } cases[] = {
      {"code page 437 after a line found to be UTF-8",
       "Gr\u00fc\u00dfe\nGr\x81\xe1"
       "e\nok\n",
       answer_encoding::detect,
       {"Gr\x81\xe1"
        "e",
        "ok"},
       "Q: Q: " + lacks + "Q: Q: "},
      {"a character that code page 437 lacks decides for UTF-8",
       "\u20ac5\nStra\xe1"
       "e\nok\n",
       answer_encoding::detect,
       {"ok"},
       "Q: " + lacks + "Q: " + lacks + "Q: Q: "},
      {"UTF-8 after code page 437 is taken byte for byte",
       "Stra\xe1"
       "e\nGr\u00fc\n",
       answer_encoding::detect,
       {"Stra\xe1"
        "e",
        "Gr\xc3\xbc"},
       "Q: Q: Q: "},
      {"the input ends inside the first character",
       "ok\nab\xc3",
       answer_encoding::detect,
       {"ok", "ab\xc3"},
       "Q: Q: "},
      {"the first byte above 127 far into the file", far_bytes,
       answer_encoding::detect, far_answers, far_output},
      {"broken UTF-8 with --utf-8",
       "a\x81\nok\n",
       answer_encoding::utf8,
       {"ok"},
       ok_again},
      {"a byte that code page 1252 leaves empty",
       "a\x81\nok\n",
       answer_encoding::cp1252,
       {"ok"},
       ok_again},
      {"the euro sign of code page 1252",
       "\x80 5\nok\n",
       answer_encoding::cp1252,
       {"ok"},
       ok_again},
      {"the o with a stroke of code page 850",
       "S\x9bren\nok\n",
       answer_encoding::cp850,
       {"ok"},
       ok_again},
      {"a control byte in code page 850",
       "a\x1b[D\nok\n",
       answer_encoding::cp850,
       {"ok"},
       "Q: \a\tAnswer has a control character!\nQ: Q: "},
  };
  for (const auto& c : cases) {
    // The encoding chosen, and the line at which a refusal falls, must not depend on where the
    // reads divide the file.
    for (std::size_t chunk : chunk_sizes) {
      file_answers taken = answers_of(c.bytes, c.unmarked, chunk);
      EXPECT_EQ(taken.answers, c.answers) << c.name << ", chunk " << chunk;
      EXPECT_EQ(taken.output, c.output) << c.name << ", chunk " << chunk;
    }
  }
}

// A sequence is cut only while further bytes could still complete it: "\xc3" is, but "\xc3 " is
// malformed because its second byte is already wrong. Also malformed are the overlong 0xc0 0x80,
// the surrogate 0xed 0xa0 0x80, and 0xf5, which would lie beyond U+10FFFF.
TEST(AnswerEncodingTest, TheStartOfAUtf8CharacterIsToldApart) {
  const struct {
    std::string bytes;
    utf8_start start;
  } cases[] = {
      {"\xc3\xbc", utf8_start::well_formed},
      {"\xe2\x82\xac", utf8_start::well_formed},
      {"\xf0\x9f\x98\x80", utf8_start::well_formed},
      {"\xc3", utf8_start::cut},
      {"\xe2\x82", utf8_start::cut},
      {"\x81", utf8_start::malformed},
      {"\xc0\x80", utf8_start::malformed},
      {"\xc3 ", utf8_start::malformed},
      {"\xe2\x82x", utf8_start::malformed},
      {"\xed\xa0\x80", utf8_start::malformed},
      {"\xf5\x80\x80\x80", utf8_start::malformed},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8_sequence_start(c.bytes.data(), c.bytes.size()), c.start)
        << testing::PrintToString(c.bytes);
  }
}

}  // namespace
