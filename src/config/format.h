// The configuration file's format, in one place: its keys in the order in
// which they stand, how often each may stand, the form of each value and the
// packers' values. The writer takes its keys from here and the reader
// (config/reader) checks a file against the same table, so that
// a change of the format is made once.
//
// A line is a key padded with spaces to 12 columns, "= ", the value and a
// carriage return with a line feed. A file holds a system section and then
// conference blocks, each opened by an empty line and its CONF line.
#ifndef ZEPH_CONFIG_FORMAT_H_
#define ZEPH_CONFIG_FORMAT_H_

#include <cstddef>
#include <cstdint>

// The characters of a key's start of line: the key, its padding and "= ".
constexpr std::size_t key_size = 14;

// The columns that a key is padded to before its "= ".
constexpr std::size_t key_columns = 12;

// The most characters of a value that a typed answer gives, as of the
// answer itself.
constexpr std::size_t longest_value = 79;

// The most characters of an IMPORTTAG or EXPORTTAG line, its key included.
constexpr std::size_t longest_tag_line = 79;

// A key's start of line. A setting takes only an array of this size, so a
// key of another length is an error at compile time and every key is copied
// as a block of fixed size.
using config_key = char[key_size + 1];

// The keys, in the order in which they stand: the system section's, then a
// conference block's.
enum class key_id : std::uint8_t {
  system,
  work,
  qwkdir,
  repdir,
  packer,
  append,
  atfilter,
  verbose,
  tcan,
  privname,
  translate,
  locsysop,
  hubsysop,
  importtag,
  exporttag,
  logfile,
  attlimit,
  ttag,
  conf,
  hubnum,
  private_messages,
  tag,
  nextmsg,
  // Not a key: the number of them, so that it follows the last.
  count,
};

constexpr std::size_t key_count = static_cast<std::size_t>(key_id::count);

// The first key of a conference block; those before it are the system
// section's.
constexpr key_id first_block_key = key_id::conf;

// How often a key stands in its section or block.
enum class key_occurs : std::uint8_t { once, any_number, at_most_once };

// The form of a key's value, as the dialogs write it.
enum class value_form : std::uint8_t {
  wildcat,   // WILDCAT2 or WILDCAT3
  text,      // an answer as typed, never empty
  any_text,  // an answer as typed, maybe empty
  packer,    // one of packer_values
  yes_no,    // Y or N
  tagline,   // [TAG LETTER, ]tagline, the whole line at most 79 characters
  number,    // a signed 32-bit decimal: no plus sign, no leading zero
  capitals,  // an answer upper-cased, never empty
};

struct key_format {
  config_key start;  // the key, its padding and "= "
  const char* name;  // the key alone
  key_occurs occurs;
  value_form form;
  // True when the value names a folder or a file, which no tab is part of.
  bool path = false;
};

// Every key, in the order of key_id.
inline constexpr key_format config_format[key_count] = {
    {"SYSTEM      = ", "SYSTEM", key_occurs::once, value_form::wildcat},
    {"WORK        = ", "WORK", key_occurs::once, value_form::text, true},
    {"QWKDIR      = ", "QWKDIR", key_occurs::once, value_form::text, true},
    {"REPDIR      = ", "REPDIR", key_occurs::once, value_form::text, true},
    {"PACKER      = ", "PACKER", key_occurs::once, value_form::packer},
    {"APPEND      = ", "APPEND", key_occurs::once, value_form::yes_no},
    {"ATFILTER    = ", "ATFILTER", key_occurs::once, value_form::yes_no},
    {"VERBOSE     = ", "VERBOSE", key_occurs::once, value_form::yes_no},
    {"TCAN        = ", "TCAN", key_occurs::any_number, value_form::text},
    {"PRIVNAME    = ", "PRIVNAME", key_occurs::any_number, value_form::text},
    {"TRANSLATE   = ", "TRANSLATE", key_occurs::any_number, value_form::text},
    {"LOCSYSOP    = ", "LOCSYSOP", key_occurs::once, value_form::text},
    {"HUBSYSOP    = ", "HUBSYSOP", key_occurs::once, value_form::text},
    {"IMPORTTAG   = ", "IMPORTTAG", key_occurs::at_most_once,
     value_form::tagline},
    {"EXPORTTAG   = ", "EXPORTTAG", key_occurs::at_most_once,
     value_form::tagline},
    {"LOGFILE     = ", "LOGFILE", key_occurs::once, value_form::text, true},
    {"ATTLIMIT    = ", "ATTLIMIT", key_occurs::once, value_form::number},
    {"TTAG        = ", "TTAG", key_occurs::at_most_once, value_form::capitals},
    {"CONF        = ", "CONF", key_occurs::once, value_form::text},
    {"HUBNUM      = ", "HUBNUM", key_occurs::once, value_form::any_text},
    {"PRIVATE     = ", "PRIVATE", key_occurs::once, value_form::yes_no},
    {"TAG         = ", "TAG", key_occurs::at_most_once, value_form::capitals},
    {"NEXTMSG     = ", "NEXTMSG", key_occurs::once, value_form::text},
};

// Returns true when every row of the table is whole and its own: a name, and
// a start of line that is that name padded with spaces to key_columns, then
// "= ", which no other row has.
constexpr bool rows_are_whole() {
  for (std::size_t row = 0; row < key_count; ++row) {
    const key_format& format = config_format[row];
    if (format.name == nullptr) return false;
    std::size_t length = 0;
    while (format.name[length] != '\0') {
      if (length == key_columns ||
          format.start[length] != format.name[length]) {
        return false;
      }
      ++length;
    }
    if (length == 0) return false;
    for (std::size_t i = length; i < key_columns; ++i) {
      if (format.start[i] != ' ') return false;
    }
    if (format.start[key_columns] != '=' ||
        format.start[key_columns + 1] != ' ') {
      return false;
    }
    for (std::size_t other = 0; other < row; ++other) {
      bool same = true;
      for (std::size_t i = 0; i < key_columns; ++i) {
        same = same && config_format[other].start[i] == format.start[i];
      }
      if (same) return false;
    }
  }
  return true;
}
static_assert(rows_are_whole(),
              "each key of key_id has one row of its own in config_format");

// Returns the format of key.
constexpr const key_format& format_of(key_id key) {
  return config_format[static_cast<std::size_t>(key)];
}

// Each key's start of line, by name, as the writer takes them.
inline constexpr const config_key& key_system = format_of(key_id::system).start;
inline constexpr const config_key& key_work = format_of(key_id::work).start;
inline constexpr const config_key& key_qwkdir = format_of(key_id::qwkdir).start;
inline constexpr const config_key& key_repdir = format_of(key_id::repdir).start;
inline constexpr const config_key& key_packer = format_of(key_id::packer).start;
inline constexpr const config_key& key_append = format_of(key_id::append).start;
inline constexpr const config_key& key_atfilter =
    format_of(key_id::atfilter).start;
inline constexpr const config_key& key_verbose =
    format_of(key_id::verbose).start;
inline constexpr const config_key& key_tcan = format_of(key_id::tcan).start;
inline constexpr const config_key& key_privname =
    format_of(key_id::privname).start;
inline constexpr const config_key& key_translate =
    format_of(key_id::translate).start;
inline constexpr const config_key& key_locsysop =
    format_of(key_id::locsysop).start;
inline constexpr const config_key& key_hubsysop =
    format_of(key_id::hubsysop).start;
inline constexpr const config_key& key_importtag =
    format_of(key_id::importtag).start;
inline constexpr const config_key& key_exporttag =
    format_of(key_id::exporttag).start;
inline constexpr const config_key& key_logfile =
    format_of(key_id::logfile).start;
inline constexpr const config_key& key_attlimit =
    format_of(key_id::attlimit).start;
inline constexpr const config_key& key_ttag = format_of(key_id::ttag).start;
inline constexpr const config_key& key_conf = format_of(key_id::conf).start;
inline constexpr const config_key& key_hubnum = format_of(key_id::hubnum).start;
inline constexpr const config_key& key_private =
    format_of(key_id::private_messages).start;
inline constexpr const config_key& key_tag = format_of(key_id::tag).start;
inline constexpr const config_key& key_nextmsg =
    format_of(key_id::nextmsg).start;

// The PACKER values of the packer choices 1 to 5; 1 and 2 are the same.
inline constexpr const char* packer_values[5] = {
    "PKZIP -es ! , PKUNZIP -o !",  // 1: ZIP 1.10
    "PKZIP -es ! , PKUNZIP -o !",  // 2: ZIP 2.x takes the same commands
    "ARJ a ! , ARJ e -y !",        // 3: ARJ
    "LHA a -m ! , LHA e -m !",     // 4: LZH
    "PKPAK -a ! , PKUNPAK -r !",   // 5: PAK
};

// The separator of a tag letter from its tagline in an IMPORTTAG or
// EXPORTTAG value.
inline constexpr char tag_separator[] = ", ";

#endif  // ZEPH_CONFIG_FORMAT_H_
