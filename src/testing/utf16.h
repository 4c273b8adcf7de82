// UTF-16 bytes made from UTF-8 text, as the tests' answer files in Unicode
// and the Windows console's typing hold them.
#ifndef ZEPH_TESTING_UTF16_H_
#define ZEPH_TESTING_UTF16_H_

#include <cstddef>
#include <string>

// Returns the UTF-16 bytes, little- or big-endian, of UTF-8 text of
// characters below U+10000.
inline std::string utf16_of(const std::string& utf8, bool little_endian) {
  std::string bytes;
  for (std::size_t i = 0; i < utf8.size();) {
    auto lead = static_cast<unsigned char>(utf8[i]);
    std::size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : 3;
    unsigned code = length == 1   ? lead
                    : length == 2 ? lead & 0x1fu
                                  : lead & 0x0fu;
    for (std::size_t k = 1; k < length; ++k) {
      code = code << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3fu);
    }
    i += length;
    char low = static_cast<char>(code & 0xff);
    char high = static_cast<char>(code >> 8);
    bytes += little_endian ? low : high;
    bytes += little_endian ? high : low;
  }
  return bytes;
}

#endif  // ZEPH_TESTING_UTF16_H_
