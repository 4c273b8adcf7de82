/*
 * Runs small contents through the line scan and compares what it hands on, written out as text,
 * with the text expected. The helper keeps the order that a scan needs: start_scan, then for each
 * read scan_block and next_line until it returns false, then last_line. The first test repeats
 * each content at every read size, so that lines taken in place and lines gathered in the carry
 * must come out the same; the second turns the look for faults off.
 */
#include "config/line_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "testing/bytes.h"

namespace {

const char* end_name(line_end end) {
  switch (end) {
    case line_end::cr_lf:
      return "CR LF";
    case line_end::lf_alone:
      return "LF";
    case line_end::cr_alone:
      return "CR";
    case line_end::none:
      return "none";
  }
  return "?";
}

// Scans content in reads of read_size bytes. Returns each line handed on as
// "NUMBER:TEXT(LENGTH) END[ fault BYTE]", one a line, and then what the scan
// found of a Ctrl-Z and of the bytes beyond ASCII.
std::string scanned(const std::string& content, std::size_t read_size,
                    bool looks_for_faults = true) {
  line_scan scan;
  start_scan(scan, looks_for_faults);
  std::string told;
  scanned_line line{};
  auto describe = [&] {
    // A line cut by a read keeps the first bytes that a carry holds.
    EXPECT_GE(line.size, std::min<std::uint64_t>(line.length, 256));
    std::string text(line.text, line.size);
    told += std::to_string(line.number) + ":" + escaped_bytes(text, 0, 256) +
            "(" + std::to_string(line.length) + ") " + end_name(line.end);
    // fault may point into the block, into the carry, or at scan.carry_fault for a byte the carry
    // had no room for, so it is read before the scan's next call.
    if (line.fault != nullptr) {
      told += " fault " + escaped_bytes(std::string(1, *line.fault), 0, 1);
    }
    told += "\n";
  };
  // read_size must be at least 1, or the loop never moves on.
  for (std::size_t at = 0; at < content.size(); at += read_size) {
    // Each block in a place of its own, gone once its lines are taken.
    std::string block = content.substr(at, read_size);
    scan_block(scan, block.data(), block.size());
    while (next_line(scan, &line)) describe();
  }
  // False after a Ctrl-Z: next_line has already handed on the line it cut and emptied the carry.
  if (last_line(scan, &line)) describe();
  // Lines count from 1, so 0 means that no Ctrl-Z was met.
  if (scan.end_mark_line != 0) {
    told += "Ctrl-Z at " + std::to_string(scan.end_mark_line);
    if (scan.text_after_end_mark) told += ", text after it";
    told += "\n";
  }
  if (scan.first_high_size > 0) {
    told += "beyond ASCII: " +
            escaped_bytes(std::string(scan.first_high, scan.first_high_size), 0,
                          4) +
            "\n";
  }
  return told;
}

TEST(LineScanTest, LinesAreHandedOnAlikeWhereverTheReadsCutThem) {
  // Exactly kept_line_bytes, so anything added overflows the carry and shows only in the length
  // and the fault: with Y, CR, Z added the length is 259, and the CR is a fault because Z follows
  // it.
  const std::string x256(256, 'X');
  const struct {
    const char* what;
    std::string content;
    std::string lines;  // as scanned describes them
  } cases[] = {
      {"every line end", "A\r\nB\nC\r", "1:A(1) CR LF\n2:B(1) LF\n3:C(1) CR\n"},
      {"no last line end", "A\r\nBC", "1:A(1) CR LF\n2:BC(2) none\n"},
      {"empty lines", "\r\n\n\r\n", "1:(0) CR LF\n2:(0) LF\n3:(0) CR LF\n"},
      {"a carriage return inside", "A\rB\r\n", "1:A\\rB(3) CR LF fault \\r\n"},
      {"a control byte after a tab", "A\t\x01\x02\r\n",
       "1:A\\t\\x01\\x02(4) CR LF fault \\x01\n"},
      {"DEL", "A\x7f\n", "1:A\\x7f(2) LF fault \\x7f\n"},
      {"a carriage return before a carriage return", "A\r\r\n",
       "1:A\\r(2) CR LF fault \\r\n"},
      {"Ctrl-Z bytes at the end", "A\r\n\x1a\x1a",
       "1:A(1) CR LF\nCtrl-Z at 2\n"},
      {"a line cut by a Ctrl-Z and text after it", "A\r\nB\x1a\r\nC\r\n",
       "1:A(1) CR LF\n2:B(1) none\nCtrl-Z at 2, text after it\n"},
      {"a Ctrl-Z after a carriage return", "A\r\x1a",
       "1:A(1) CR\nCtrl-Z at 1\n"},
      {"a line as long as a carry holds", x256 + "\r\n",
       "1:" + x256 + "(256) CR LF\n"},
      {"a longer line", x256 + "YZ\r\n", "1:" + x256 + "(258) CR LF\n"},
      {"a longer line with a carriage return inside", x256 + "Y\rZ\r\n",
       "1:" + x256 + "(259) CR LF fault \\r\n"},
      {"a longer line with a control byte", x256 + "\x1b[\n",
       "1:" + x256 + "(258) LF fault \\x1b\n"},
      {"a longer line whose file ends after a carriage return", x256 + "Y\r",
       "1:" + x256 + "(257) CR\n"},
      {"bytes beyond ASCII",
       "A\x82\xe9"
       "B\xff\xfe\r\n\x80\r\n",
       "1:A\\x82\\xe9B\\xff\\xfe(6) CR LF\n2:\\x80(1) CR LF\n"
       "beyond ASCII: \\x82\\xe9B\\xff\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(scanned(c.content, c.content.size()), c.lines) << c.what;
    // Reads of 2 cut "A\r\nBC" into "A\r", "\nB" and "C": the carried CR still pairs with the line
    // feed of the next read, and last_line hands on BC.
    for (std::size_t size = 1; size < c.content.size(); ++size) {
      EXPECT_EQ(scanned(c.content, size), c.lines)
          << c.what << ", reads of " << size;
    }
  }
}

TEST(LineScanTest, AScanThatLooksForNoFaultFindsNone) {
  // Each content holds a byte that find_line_fault would stop at.
  for (const std::string content : {"A\x01\r\n", "A\rB\r\n"}) {
    std::string lines = scanned(content, content.size(), false);
    EXPECT_EQ(lines.find("fault"), std::string::npos) << lines;
  }
}

}  // namespace
