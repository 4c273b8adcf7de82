#include "config/line_scan.h"

#include <algorithm>
#include <cstring>

#include "text/byte_search.h"
#include "text/code_page.h"

namespace {

// Returns the first control byte of [text, text + size), or nullptr.
const char* first_control(const char* text, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    if (is_control_byte(static_cast<unsigned char>(text[i]))) return text + i;
  }
  return nullptr;
}

// Keeps the first bytes beyond ASCII of [begin, end) while fewer than 4 are
// kept.
void note_high_bytes(line_scan& scan, const char* begin, const char* end) {
  constexpr std::size_t most = sizeof scan.first_high;
  const char* at = begin;
  if (scan.first_high_size == 0) {
    at = find_byte(begin, end, [](unsigned char byte, unsigned char /*next*/) {
      return byte >= 0x80;
    });
  }
  while (at < end && scan.first_high_size < most) {
    scan.first_high[scan.first_high_size++] = *at++;
  }
}

// Notes whether [begin, end), after the Ctrl-Z that ended the text, holds
// anything but more Ctrl-Z bytes.
void note_after_end_mark(line_scan& scan, const char* begin, const char* end) {
  if (scan.text_after_end_mark) return;
  scan.text_after_end_mark =
      std::any_of(begin, end, [](char c) { return c != end_of_file_byte; });
}

// Adds [begin, end) to the line that a block's end cut.
void carry_bytes(line_scan& scan, const char* begin, const char* end) {
  auto piece = static_cast<std::size_t>(end - begin);
  if (piece == 0) return;
  std::size_t room = sizeof scan.carry - scan.carry_size;
  std::size_t kept = std::min(piece, room);
  std::memcpy(scan.carry + scan.carry_size, begin, kept);
  scan.carry_size += kept;
  scan.carry_length += piece;
  for (const char* at = begin + kept; at < end; ++at) {
    auto byte = static_cast<unsigned char>(*at);
    if (scan.carry_pending_cr) {
      // A byte after it: the carriage return was not the line's end.
      scan.carry_pending_cr = false;
      if (!scan.carry_has_fault) {
        scan.carry_has_fault = true;
        scan.carry_fault = '\r';
      }
    }
    if (byte == '\r') {
      scan.carry_pending_cr = true;
    } else if (is_control_byte(byte) && !scan.carry_has_fault) {
      scan.carry_has_fault = true;
      scan.carry_fault = *at;
    }
  }
  scan.carry_last = end[-1];
}

// Hands on the line that the carry holds, ended by a line feed or not, and
// empties the carry; its bytes stay until the next are carried.
void take_carry(line_scan& scan, bool ended, scanned_line* line) {
  std::size_t size = scan.carry_size;
  std::uint64_t length = scan.carry_length;
  bool cr = scan.carry_last == '\r';
  if (cr) {
    if (size == length) --size;
    --length;
  }
  const char* fault = nullptr;
  if (scan.looks_for_faults) {
    fault = first_control(scan.carry, size);
    if (fault == nullptr && scan.carry_has_fault) fault = &scan.carry_fault;
  }
  *line = {scan.carry,
           size,
           length,
           ++scan.lines,
           fault,
           ended ? (cr ? line_end::cr_lf : line_end::lf_alone)
                 : (cr ? line_end::cr_alone : line_end::none),
           scan.first_high_size != 0};
  scan.carry_size = 0;
  scan.carry_length = 0;
  scan.carry_has_fault = false;
  scan.carry_pending_cr = false;
}

}  // namespace

char file_block[1 << 16];

const char* find_line_fault(const char* at, const char* end) {
  return find_byte(at, end, [](unsigned char byte, unsigned char next) {
    return ((byte < 0x20) & (byte != '\t') & (byte != '\n') &
            ((byte != '\r') | (next != '\n'))) |
           (byte == 0x7f);
  });
}

void start_scan(line_scan& scan, bool looks_for_faults) {
  scan = line_scan{};
  scan.looks_for_faults = looks_for_faults;
}

void scan_block(line_scan& scan, const char* block, std::size_t size) {
  const char* end = block + size;
  if (scan.first_high_size < sizeof scan.first_high) {
    note_high_bytes(scan, block, end);
  }
  scan.at = block;
  scan.end = end;
  scan.fault = nullptr;
  scan.end_mark = nullptr;
  if (scan.after_end_mark) {
    note_after_end_mark(scan, block, end);
    scan.at = end;
    return;
  }
  const void* mark = std::memchr(block, end_of_file_byte, size);
  if (mark == nullptr) return;
  scan.after_end_mark = true;
  scan.end_mark = static_cast<const char*>(mark);
  scan.end = scan.end_mark;
  note_after_end_mark(scan, scan.end_mark + 1, end);
}

bool next_line_slowly(line_scan& scan, scanned_line* line,
                      const char* line_feed) {
  const char* at = scan.at;
  if (line_feed != nullptr) {
    scan.at = line_feed + 1;
    if (scan.carry_length > 0) {
      carry_bytes(scan, at, line_feed);
      take_carry(scan, true, line);
      return true;
    }
    // A line with a fault in it.
    auto size = static_cast<std::size_t>(line_feed - at);
    bool cr = size > 0 && at[size - 1] == '\r';
    if (cr) --size;
    *line = {at,
             std::min(size, kept_line_bytes),
             size,
             ++scan.lines,
             first_control(at, size),
             cr ? line_end::cr_lf : line_end::lf_alone,
             scan.first_high_size != 0};
    return true;
  }
  carry_bytes(scan, at, scan.end);
  scan.at = scan.end;
  if (scan.end_mark == nullptr) return false;
  // The Ctrl-Z stands on the line after the last whole one, or on the one
  // that it cuts short.
  scan.end_mark = nullptr;
  scan.end_mark_line = scan.lines + 1;
  if (scan.carry_length == 0) return false;
  take_carry(scan, false, line);
  return true;
}

bool last_line(line_scan& scan, scanned_line* line) {
  if (scan.carry_length == 0) return false;
  take_carry(scan, false, line);
  return true;
}
