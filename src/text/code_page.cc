#include "text/code_page.h"

#include <algorithm>

namespace {

// The Unicode characters of the code page 437 bytes 0x80 to 0xFF.
constexpr char16_t upper_half[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 0x80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 0x88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 0x90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 0x98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 0xA0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 0xA8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 0xB0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 0xB8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 0xC0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 0xC8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 0xD0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 0xD8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 0xE0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // 0xE8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 0xF0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // 0xF8
};

// Where code page 1252 leaves a byte without a character.
constexpr char16_t none = 0xFFFF;

// The Unicode characters of the bytes 0x80 to 0xFF of code page 850, the OEM
// code page of a Western European console.
constexpr char16_t cp850_upper_half[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 0x80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 0x88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 0x90
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,  // 0x98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 0xA0
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 0xA8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,  // 0xB0
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,  // 0xB8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,  // 0xC0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // 0xC8
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,  // 0xD0
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,  // 0xD8
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,  // 0xE0
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,  // 0xE8
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,  // 0xF0
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,  // 0xF8
};

// The same for code page 1252, the ANSI code page of Western European
// Windows, in which Windows PowerShell 5.1 saves text by default.
constexpr char16_t cp1252_upper_half[128] = {
    0x20AC, none,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, none,   0x017D, none,    // 0x88
    none,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, none,   0x017E, 0x0178,  // 0x98
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,  // 0xA0
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,  // 0xA8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,  // 0xB8
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,  // 0xC0
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,  // 0xC8
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,  // 0xD0
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,  // 0xD8
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,  // 0xE0
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,  // 0xE8
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,  // 0xF0
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,  // 0xF8
};

// Written where a character cannot be stored; the answer is refused anyway.
constexpr char stand_in = '?';

constexpr char32_t no_character = 0xFFFFFFFF;

// Returns the flaw that a typed code page 437 byte makes by itself.
input_flaw flaw_of_typed_byte(unsigned char byte) {
  // NUL is left to the reader, which refuses it from every input.
  bool control = (byte < 0x20 || byte == 0x7F) && byte != '\0' &&
                 byte != '\t' && byte != '\r' && byte != '\n' &&
                 byte != static_cast<unsigned char>(end_of_file_byte);
  return control ? input_flaw::control_character : input_flaw::none;
}

// Stores the code page 437 byte of character at output[*written] and returns
// the flaw it makes.
input_flaw store(char32_t character, char* output, std::size_t* written) {
  if (character == no_character) {
    output[(*written)++] = stand_in;
    return input_flaw::not_in_encoding;
  }
  int byte = cp437_of_unicode(character);
  if (byte < 0) {
    output[(*written)++] = stand_in;
    return input_flaw::not_in_code_page;
  }
  output[(*written)++] = static_cast<char>(byte);
  return flaw_of_typed_byte(static_cast<unsigned char>(byte));
}

bool ends_line(char32_t character) {
  return character == '\n' ||
         character == static_cast<unsigned char>(end_of_file_byte);
}

// Returns the length of the UTF-8 sequence that lead begins, or 0 when lead
// cannot begin one.
std::size_t sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Returns the character of the complete sequence [text, text + length), or
// no_character when it is overlong, a surrogate or beyond Unicode.
char32_t sequence_value(const unsigned char* text, std::size_t length) {
  char32_t value = length == 1   ? text[0]
                   : length == 2 ? text[0] & 0x1Fu
                   : length == 3 ? text[0] & 0x0Fu
                                 : text[0] & 0x07u;
  for (std::size_t i = 1; i < length; ++i) {
    if ((text[i] & 0xC0u) != 0x80u) return no_character;
    value = (value << 6) | (text[i] & 0x3Fu);
  }
  constexpr char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < shortest[length] || value > 0x10FFFF ||
      (value >= 0xD800 && value <= 0xDFFF)) {
    return no_character;
  }
  return value;
}

}  // namespace

char32_t unicode_of_cp437(unsigned char byte) {
  return byte < 0x80 ? byte : upper_half[byte - 0x80];
}

int cp437_of_unicode(char32_t character) {
  if (character < 0x80) return static_cast<int>(character);
  const char16_t* end = upper_half + 128;
  const char16_t* found = std::find(upper_half, end, character);
  return found == end ? -1 : 0x80 + static_cast<int>(found - upper_half);
}

decoded_text decode_utf8_line(const char* text, std::size_t size, char* output,
                              std::size_t capacity, bool more_may_follow) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  decoded_text result{0, 0, input_flaw::none};
  while (result.used < size && result.written < capacity) {
    std::size_t length = sequence_length(bytes[result.used]);
    std::size_t left = size - result.used;
    char32_t character = no_character;
    if (length == 0) {
      length = 1;
    } else if (length > left) {
      // The rest of a character may be on its way, unless what came of it
      // already breaks it.
      bool could_complete = true;
      for (std::size_t i = 1; i < left; ++i) {
        if ((bytes[result.used + i] & 0xC0u) != 0x80u) could_complete = false;
      }
      if (more_may_follow && could_complete) break;
      length = 1;
    } else {
      character = sequence_value(bytes + result.used, length);
      // A broken sequence takes only its lead byte, so that what follows is
      // read afresh.
      if (character == no_character) length = 1;
    }
    result.used += length;
    result.flaw =
        std::max(result.flaw, store(character, output, &result.written));
    if (ends_line(character)) break;
  }
  return result;
}

utf8_start utf8_sequence_start(const char* text, std::size_t size) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  std::size_t length = sequence_length(bytes[0]);
  if (length == 0) return utf8_start::malformed;
  if (length > size) {
    for (std::size_t i = 1; i < size; ++i) {
      if ((bytes[i] & 0xC0u) != 0x80u) return utf8_start::malformed;
    }
    return utf8_start::cut;
  }
  return sequence_value(bytes, length) == no_character
             ? utf8_start::malformed
             : utf8_start::well_formed;
}

decoded_text decode_single_byte_line(single_byte_page page, const char* text,
                                     std::size_t size, char* output,
                                     std::size_t capacity) {
  const char16_t* upper =
      page == single_byte_page::cp850 ? cp850_upper_half : cp1252_upper_half;
  decoded_text result{0, 0, input_flaw::none};
  while (result.used < size && result.written < capacity) {
    auto byte = static_cast<unsigned char>(text[result.used++]);
    char32_t character = byte < 0x80 ? byte : upper[byte - 0x80];
    if (character == none) character = no_character;
    result.flaw =
        std::max(result.flaw, store(character, output, &result.written));
    if (ends_line(character)) break;
  }
  return result;
}

std::size_t encode_utf8(const char* text, std::size_t size, char* output) {
  char* out = output;
  for (std::size_t i = 0; i < size; ++i) {
    char32_t character = unicode_of_cp437(static_cast<unsigned char>(text[i]));
    if (character < 0x80) {
      *out++ = static_cast<char>(character);
    } else if (character < 0x800) {
      *out++ = static_cast<char>(0xC0 | (character >> 6));
      *out++ = static_cast<char>(0x80 | (character & 0x3F));
    } else {
      *out++ = static_cast<char>(0xE0 | (character >> 12));
      *out++ = static_cast<char>(0x80 | ((character >> 6) & 0x3F));
      *out++ = static_cast<char>(0x80 | (character & 0x3F));
    }
  }
  return static_cast<std::size_t>(out - output);
}

decoded_text decode_utf16_line(const wchar_t* text, std::size_t size,
                               char* output, std::size_t capacity,
                               bool more_may_follow) {
  decoded_text result{0, 0, input_flaw::none};
  while (result.used < size && result.written < capacity) {
    auto unit = static_cast<char32_t>(text[result.used]) & 0xFFFFu;
    std::size_t length = 1;
    char32_t character = unit;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (result.used + 1 == size && more_may_follow) break;
      auto next = result.used + 1 < size
                      ? static_cast<char32_t>(text[result.used + 1]) & 0xFFFFu
                      : 0;
      // A pair stands for a character beyond the 16-bit range, which code
      // page 437 lacks; a lone half stands for none.
      character = no_character;
      if (next >= 0xDC00 && next <= 0xDFFF) {
        length = 2;
        character = 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00);
      }
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      character = no_character;
    }
    result.used += length;
    result.flaw =
        std::max(result.flaw, store(character, output, &result.written));
    if (ends_line(character)) break;
  }
  return result;
}

std::size_t encode_utf16(const char* text, std::size_t size, wchar_t* output) {
  for (std::size_t i = 0; i < size; ++i) {
    output[i] = static_cast<wchar_t>(
        unicode_of_cp437(static_cast<unsigned char>(text[i])));
  }
  return size;
}

std::size_t show_control_bytes(const char* text, std::size_t size,
                               char* output) {
  std::size_t used = 0;
  for (std::size_t i = 0; i < size; ++i) {
    auto byte = static_cast<unsigned char>(text[i]);
    if (is_control_byte(byte)) {
      output[used++] = '^';
      output[used++] = static_cast<char>(byte ^ 0x40);
    } else {
      output[used++] = text[i];
    }
  }
  return used;
}
