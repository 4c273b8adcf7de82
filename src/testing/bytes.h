// Comparing bytes so that a mismatch shows where: the offset of the first
// byte that differs and, escaped, the bytes around it on both sides. The
// fuzzer uses these descriptions; the tests, the assertions of
// testing/expect_bytes.h built on them.
#ifndef ZEPH_TESTING_BYTES_H_
#define ZEPH_TESTING_BYTES_H_

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>

// Returns bytes[from, from + count) as C would write them in a string
// literal: printable ASCII as it is, the rest escaped.
inline std::string escaped_bytes(const std::string& bytes, std::size_t from,
                                 std::size_t count) {
  std::string text;
  std::size_t end = std::min(bytes.size(), from + count);
  for (std::size_t i = std::min(from, end); i < end; ++i) {
    auto byte = static_cast<unsigned char>(bytes[i]);
    switch (byte) {
      case '\n':
        text += "\\n";
        break;
      case '\r':
        text += "\\r";
        break;
      case '\t':
        text += "\\t";
        break;
      case '\\':
        text += "\\\\";
        break;
      case '"':
        text += "\\\"";
        break;
      default:
        if (byte >= 0x20 && byte < 0x7f) {
          text += static_cast<char>(byte);
        } else {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02x", byte);
          text += hex;
        }
    }
  }
  return text;
}

// How many bytes a description shows on either side of the difference.
constexpr std::size_t bytes_around = 24;

// Returns "" when expected and actual are the same bytes; otherwise the
// offset of the first byte that differs (or where the shorter ends), both
// sizes, and the bytes of each from a little before that offset.
inline std::string bytes_difference(const std::string& expected,
                                    const std::string& actual) {
  if (expected == actual) return "";
  std::size_t at = static_cast<std::size_t>(
      std::mismatch(expected.begin(),
                    expected.begin() + static_cast<std::ptrdiff_t>(std::min(
                                           expected.size(), actual.size())),
                    actual.begin())
          .first -
      expected.begin());
  std::size_t from = at > bytes_around ? at - bytes_around : 0;
  return "first difference at byte " + std::to_string(at) + " (sizes " +
         std::to_string(expected.size()) + " and " +
         std::to_string(actual.size()) + "); from byte " +
         std::to_string(from) + ":\n  expected \"" +
         escaped_bytes(expected, from, at - from + bytes_around) +
         "\"\n  actual   \"" +
         escaped_bytes(actual, from, at - from + bytes_around) + "\"";
}

// Returns "" when text holds part; otherwise where the longest start of part
// stands in text and the bytes that follow it in each.
inline std::string missing_bytes(const std::string& text,
                                 const std::string& part) {
  if (text.find(part) != std::string::npos) return "";
  std::size_t best = 0;
  std::size_t best_at = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    std::size_t same = 0;
    while (same < part.size() && at + same < text.size() &&
           text[at + same] == part[same]) {
      ++same;
    }
    if (same > best) {
      best = same;
      best_at = at;
    }
  }
  std::size_t from = best > bytes_around ? best - bytes_around : 0;
  return "not found (sizes " + std::to_string(text.size()) + " and " +
         std::to_string(part.size()) + "); its longest start, " +
         std::to_string(best) + " bytes, stands at byte " +
         std::to_string(best_at) + ", the first difference at byte " +
         std::to_string(best_at + best) + "; from there less " +
         std::to_string(best - from) + ":\n  part \"" +
         escaped_bytes(part, from, best - from + bytes_around) +
         "\"\n  text \"" +
         escaped_bytes(text, best_at + from, best - from + bytes_around) + "\"";
}

#endif  // ZEPH_TESTING_BYTES_H_
