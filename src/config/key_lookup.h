// The keys of the format's table (config/format.h) found at the start of a
// line.
#ifndef ZEPH_CONFIG_KEY_LOOKUP_H_
#define ZEPH_CONFIG_KEY_LOOKUP_H_

#include <cstddef>
#include <cstring>

#include "config/format.h"

// Returns the one key whose start of line text may begin with, told by as
// few of its letters as tell the keys apart, or key_count.
inline key_id candidate_key(const char* text) {
  switch (text[0]) {
    case 'A':
      if (text[1] == 'P') return key_id::append;
      return text[2] == 'F' ? key_id::atfilter : key_id::attlimit;
    case 'C':
      return key_id::conf;
    case 'E':
      return key_id::exporttag;
    case 'H':
      return text[3] == 'N' ? key_id::hubnum : key_id::hubsysop;
    case 'I':
      return key_id::importtag;
    case 'L':
      return text[2] == 'C' ? key_id::locsysop : key_id::logfile;
    case 'N':
      return key_id::nextmsg;
    case 'P':
      if (text[1] == 'A') return key_id::packer;
      return text[4] == 'N' ? key_id::privname : key_id::private_messages;
    case 'Q':
      return key_id::qwkdir;
    case 'R':
      return key_id::repdir;
    case 'S':
      return key_id::system;
    case 'T':
      switch (text[1]) {
        case 'A':
          return key_id::tag;
        case 'C':
          return key_id::tcan;
        case 'R':
          return key_id::translate;
        default:
          return key_id::ttag;
      }
    case 'V':
      return key_id::verbose;
    case 'W':
      return key_id::work;
    default:
      return static_cast<key_id>(key_count);
  }
}

// Returns the index of the key whose start of line text begins with, all
// key_size bytes of it, or key_count. text holds at least key_size bytes.
inline std::size_t key_at_start(const char* text) {
  auto key = static_cast<std::size_t>(candidate_key(text));
  if (key == key_count) return key;
  return std::memcmp(text, config_format[key].start, key_size) == 0 ? key
                                                                    : key_count;
}

// Returns the index of the key named by the word of capitals at the start of
// [text, text + size), whatever follows it, or key_count.
std::size_t key_named(const char* text, std::size_t size);

#endif  // ZEPH_CONFIG_KEY_LOOKUP_H_
