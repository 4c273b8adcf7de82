// The lines of a file read a block at a time: each block's whole lines
// handed on where they stand, a line that a block's end cuts gathered
// across the reads (as far as any line that the format allows, and its
// whole length counted beyond), and the file's text ended at its first
// Ctrl-Z, as DOS readers end it. Where the reads cut the file makes no
// difference to the lines handed on.
#ifndef ZEPH_CONFIG_LINE_SCAN_H_
#define ZEPH_CONFIG_LINE_SCAN_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

// How a line ended.
enum class line_end : std::uint8_t {
  cr_lf,     // a carriage return and a line feed, as the format has it
  lf_alone,  // a line feed without its carriage return
  cr_alone,  // the file's text ended after a carriage return
  none,      // the file's text ended inside the line
};

// The bytes of a line that a scan keeps: more than any line that the format
// allows, with its faults' words. A longer line is told by its length, and
// by its first fault wherever it stands.
constexpr std::size_t kept_line_bytes = 256;

// One line, as the scan hands it on. Its bytes stay valid until the next
// call of the scan.
struct scanned_line {
  // The line's first bytes, without its line end, and how many: at most
  // kept_line_bytes of them, wherever the reads cut the line, so that what
  // is told of it does not depend on where they did.
  const char* text;
  std::size_t size;
  // The line's whole length, without its line end.
  std::uint64_t length;
  // The line's number, from 1.
  std::uint64_t number;
  // The line's first byte that no line holds (a control byte, or a
  // carriage return that is not its end), or nullptr; looked for only by a
  // scan that looks for faults.
  const char* fault;
  line_end end;
  // False when the line holds no byte beyond ASCII, as the lines of a
  // file without one, up to its end, hold none: true when it may.
  bool high;
};

// What a scan keeps across the reads. The larger members first and the
// flags after them, so that little is padded.
struct line_scan {
  // The block being taken: the bytes not yet handed on, the first fault at
  // or after `at` (nullptr before it is looked for), and where the text
  // ended at a Ctrl-Z in it, or nullptr.
  const char* at;
  const char* end;
  const char* fault;
  const char* end_mark;
  // The lines handed on so far.
  std::uint64_t lines;
  // The line that the Ctrl-Z ending the text stood on, or 0.
  std::uint64_t end_mark_line;
  // The line cut by the end of a block: its first bytes, how many, and its
  // whole length.
  char carry[kept_line_bytes];
  std::size_t carry_size;
  std::uint64_t carry_length;
  // The file's first bytes beyond ASCII, from the first such byte on, at
  // most 4 of them, and how many.
  char first_high[4];
  std::size_t first_high_size;
  // The last byte of the cut line; of the bytes of it that did not fit, the
  // first that no line holds, if any, and whether the last of them is a
  // carriage return, which is the line's end if nothing follows it.
  char carry_last;
  char carry_fault;
  bool carry_has_fault;
  bool carry_pending_cr;
  // Whether each line's faults are looked for.
  bool looks_for_faults;
  // True once a Ctrl-Z ended the text.
  bool after_end_mark;
  // True once a byte other than Ctrl-Z followed that Ctrl-Z.
  bool text_after_end_mark;
};

// The block that each read of a file reads into, one for every read. 64 KiB
// keeps the calls few and the memory flat.
extern char file_block[1 << 16];

// Starts a scan of a file from its start, looking for each line's faults
// or not.
void start_scan(line_scan& scan, bool looks_for_faults);

// Gives the scan the next size bytes of the file, which stay in place until
// next_line has handed on all of its lines.
void scan_block(line_scan& scan, const char* block, std::size_t size);

// next_line for what its inline part leaves: a line that the carry began,
// a line with a fault, or the end of the block. line_feed is the next line
// feed in the block, or nullptr. Returns what next_line returns.
bool next_line_slowly(line_scan& scan, scanned_line* line,
                      const char* line_feed);

// Returns the first byte in [at, end) that no line holds, a carriage return
// before a line feed and the line feed excepted, or end.
const char* find_line_fault(const char* at, const char* end);

// Sets *line to the next line that the block given last ends, or that
// ends the file's text at a Ctrl-Z in it. Returns false when no more lines
// end in it. Inline for the line that stands whole in the block, and that
// most files hold nothing but: one search for its line feed, and no copy.
inline bool next_line(line_scan& scan, scanned_line* line) {
  const char* at = scan.at;
  const auto* line_feed = static_cast<const char*>(
      std::memchr(at, '\n', static_cast<std::size_t>(scan.end - at)));
  if (line_feed == nullptr || scan.carry_length > 0) {
    return next_line_slowly(scan, line, line_feed);
  }
  if (scan.looks_for_faults) {
    if (scan.fault == nullptr || scan.fault < at) {
      scan.fault = find_line_fault(at, scan.end);
    }
    if (scan.fault < line_feed) return next_line_slowly(scan, line, line_feed);
  }
  scan.at = line_feed + 1;
  auto size = static_cast<std::size_t>(line_feed - at);
  bool cr = size > 0 && at[size - 1] == '\r';
  if (cr) --size;
  *line = {at,
           size < kept_line_bytes ? size : kept_line_bytes,
           size,
           ++scan.lines,
           nullptr,
           cr ? line_end::cr_lf : line_end::lf_alone,
           scan.first_high_size != 0};
  return true;
}

// Sets *line to the line that the file's end cuts, after the last block.
// Returns false when the file's text ended with a line end, or at a Ctrl-Z.
bool last_line(line_scan& scan, scanned_line* line);

#endif  // ZEPH_CONFIG_LINE_SCAN_H_
