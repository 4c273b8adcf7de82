#include "dialogs/file_name_completion.h"

#include <algorithm>
#include <cstring>

#include "console/prompt.h"
#include "files/directory_listing.h"
#include "text/code_page.h"

namespace {

// The longest name that a completion takes, with room for a directory's
// slash and a NUL.
constexpr std::size_t longest_name = 255;
using name_buffer = char[longest_name + 2];
// The longest directory that a completion lists: longer than any line that
// the editor holds.
constexpr std::size_t longest_directory = 1024;

// Turns name, as the system spells it, into code page 437 at into. Returns
// its length, or 0 for a name that an answer could not hold as it stands:
// one with a control byte (a carriage return would end the answer where a
// pipe's would be dropped, an escape would act on the screen), or a
// character that code page 437 lacks.
std::size_t name_in_code_page(const char* name, name_buffer& into) {
  std::size_t size = std::strlen(name);
  decoded_text decoded =
      decode_utf8_line(name, size, into, longest_name, false);
  if (decoded.used != size || decoded.flaw != input_flaw::none) return 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(into);
  if (!std::all_of(bytes, bytes + decoded.written, answer_may_hold)) return 0;
  return decoded.written;
}

}  // namespace

std::size_t complete_file_name(std::string_view typed, completions& found) {
  std::size_t slash = typed.rfind('/');
  std::size_t directory_size = slash == std::string_view::npos ? 0 : slash + 1;
  // Not substr(), which could throw, and a throw would bring the C++
  // library in.
  std::string_view start(typed.data() + directory_size,
                         typed.size() - directory_size);
  char directory[3 * longest_directory + 1];
  if (directory_size > longest_directory) return directory_size;
  directory[encode_utf8(typed.data(), directory_size, directory)] = '\0';
  if (!directory_open(directory)) return directory_size;
  char entry[3 * longest_name + 1];
  bool is_directory = false;
  while (directory_next(entry, sizeof entry, &is_directory)) {
    name_buffer name;
    std::size_t size = name_in_code_page(entry, name);
    if (size == 0) continue;
    // Hidden names only when the start asks for them, as in a shell.
    if (name[0] == '.' && (start.empty() || start[0] != '.')) continue;
    if (size < start.size() ||
        std::memcmp(name, start.data(), start.size()) != 0) {
      continue;
    }
    // A directory with its slash, ready for what is in it.
    if (is_directory) name[size++] = '/';
    offer_completion(found, name, size);
  }
  directory_close();
  return directory_size;
}
