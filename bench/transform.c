/* The yardstick that bench.py holds zeph against: about the shortest plain
 * program that turns the benchmark's answer files into the configuration file
 * zeph writes from them. It reads standard input in 64 KiB blocks, finds the
 * lines with memchr, and queues the file's lines in one 64 KiB buffer that
 * goes out whole with write(2). It asks nothing and shows nothing, so what it
 * costs is what the job itself costs; everything it does, zeph could do too.
 *
 * It makes the promise zeph makes at a file's close: it fsyncs the file
 * before closing it, and a failed write, fsync or close makes its exit
 * status 1, so that status 0 means the file is on disk. Without the sync it
 * would be timed on handing the lines to the page cache while zeph is timed
 * on putting them on the disk, which on a 100 MB file is about half of
 * zeph's time.
 * (After a Create that made the file zeph also syncs its folder; the
 * transform leaves that out: it is one sync of a folder per run, whatever
 * the size of the file.)
 *
 * It follows zeph's answers as far as the benchmark's input needs: the menu,
 * the create and the add commands, carriage returns dropped, a Ctrl-Z byte
 * ending the input, lines longer than 79 characters refused, tag letters and
 * taglines too long for their line refused, the yes/no and the choice
 * questions asked again until answered. The delete command and answers
 * holding a NUL byte (which zeph refuses too) are left out: the benchmark's
 * answers have none.
 */
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { block_size = 1 << 16, longest_answer = 79, key_length = 14 };

static char input[block_size];
static size_t input_start, input_end;
static int input_over;

/* The answer last read: a line of input itself when it lies within one block,
 * otherwise joined, where its pieces are gathered. It stays valid only until
 * the next answer is read. */
static const char *answer;
static size_t answer_length;
static char joined[longest_answer];

static char output[block_size];
static size_t output_used;
static int output_fd = -1;
static int output_failed;
/* Whether any file was not all written: the exit status then is 1. */
static int any_failed;
/* Whether a command's dialog is under way: the input ending there is a
 * failure, at the menu it is the way out. */
static int in_command;

static void write_all(const char *data, size_t size) {
  while (size > 0) {
    ssize_t written = write(output_fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      output_failed = 1;
      return;
    }
    data += written;
    size -= (size_t)written;
  }
}

/* Fills the queue with the start of text, writes the queue out and queues
 * the rest: every write but the last is a whole 64 KiB. */
static void put_across(const char *text, size_t length) {
  size_t room = sizeof output - output_used;
  memcpy(output + output_used, text, room);
  write_all(output, sizeof output);
  memcpy(output, text + room, length - room);
  output_used = length - room;
}

/* Queues text, a piece of a line (at most 79 characters). Inline, so that
 * the pieces of constant size, the keys and the line ends, are copied
 * without a call: as a plain function it made the whole transform take
 * 1.6 times as long. */
static inline void put(const char *text, size_t length) {
  if (length > sizeof output - output_used) {
    put_across(text, length);
    return;
  }
  memcpy(output + output_used, text, length);
  output_used += length;
}

static void put_setting(const char *key, const char *value, size_t length) {
  put(key, key_length);
  put(value, length);
  put("\r\n", 2);
}

static char upper(char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

static void put_upper_setting(const char *key, const char *value,
                              size_t length) {
  char text[longest_answer];
  for (size_t i = 0; i < length; ++i) text[i] = upper(value[i]);
  put_setting(key, text, length);
}

static int open_file(const char *name, int flags) {
  output_fd = open(name, O_WRONLY | O_CREAT | flags, 0666);
  output_used = 0;
  output_failed = 0;
  return output_fd >= 0;
}

static void close_file(void) {
  if (output_fd < 0) return;
  write_all(output, output_used);
  if (fsync(output_fd) != 0) output_failed = 1;
  if (close(output_fd) != 0) output_failed = 1;
  output_fd = -1;
  if (!output_failed) return;
  any_failed = 1;
  /* zeph tells this on the screen; here the screen is not ours to write. */
  fputs("transform: the file was not all written\n", stderr);
}

/* Reads the next block; a Ctrl-Z byte ends the input where it stands, so the
 * block is cut there once, rather than every line being searched for it. */
static int fill_input(void) {
  if (input_over) return 0;
  ssize_t count;
  do {
    count = read(STDIN_FILENO, input, sizeof input);
  } while (count < 0 && errno == EINTR);
  if (count <= 0) {
    input_over = 1;
    return 0;
  }
  const char *mark = memchr(input, '\x1a', (size_t)count);
  if (mark != NULL) {
    count = mark - input;
    input_over = 1;
  }
  input_start = 0;
  input_end = (size_t)count;
  return count > 0;
}

static size_t drop_carriage_returns(char *text, size_t length) {
  char *to = memchr(text, '\r', length);
  if (to == NULL) return length;
  for (const char *from = to + 1; from < text + length; ++from) {
    if (*from != '\r') *to++ = *from;
  }
  return (size_t)(to - text);
}

enum line_result { no_line, whole_line, long_line };

static enum line_result read_line(void) {
  size_t held = 0;
  int split = 0, too_long = 0;
  while (input_start < input_end || fill_input()) {
    char *begin = input + input_start;
    size_t available = input_end - input_start;
    char *line_feed = memchr(begin, '\n', available);
    size_t span = line_feed ? (size_t)(line_feed - begin) : available;
    input_start += line_feed ? span + 1 : span;
    size_t length = drop_carriage_returns(begin, span);
    if (line_feed != NULL && !split) {
      answer = begin;
      answer_length = length;
      return length > longest_answer ? long_line : whole_line;
    }
    split = 1;
    if (length > longest_answer - held) {
      too_long = 1;
      length = longest_answer - held;
    }
    memcpy(joined + held, begin, length);
    held += length;
    if (line_feed != NULL) break;
  }
  if (!split) return no_line;
  answer = joined;
  answer_length = held;
  return too_long ? long_line : whole_line;
}

/* Reads the next answer; at the end of the input the run ends as zeph's does,
 * with the lines answered so far in the file. */
static void ask(void) {
  for (;;) {
    enum line_result result = read_line();
    if (result == whole_line) return;
    if (result == no_line) {
      close_file();
      exit(in_command || any_failed ? 1 : 0);
    }
  }
}

static void ask_until_answered(void) {
  do {
    ask();
  } while (answer_length == 0);
}

static char ask_yes_no(void) {
  for (;;) {
    ask();
    if (answer_length == 1) {
      char c = upper(answer[0]);
      if (c == 'Y' || c == 'N') return c;
    }
  }
}

/* Read as zeph reads its numbers (white space, one sign, digits modulo
 * 2^32), so that an odd menu or packer answer picks the same choice. */
static int32_t answer_number(void) {
  const char *p = answer, *end = answer + answer_length;
  while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) ++p;
  int negative = 0;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  uint32_t value = 0;
  for (; p < end && *p >= '0' && *p <= '9'; ++p)
    value = value * 10u + (uint32_t)(*p - '0');
  return (int32_t)(negative ? 0u - value : value);
}

static int16_t ask_choice(void) {
  ask();
  return (int16_t)(uint16_t)answer_number();
}

static int open_named_file(int flags) {
  char name[longest_answer + 1];
  ask();
  memcpy(name, answer, answer_length);
  name[answer_length] = '\0';
  return open_file(name, flags);
}

static void add_blocks(void) {
  for (;;) {
    ask();
    if (answer_length == 0) break;
    put("\r\n", 2);
    put_setting("CONF        = ", answer, answer_length);
    ask();
    put_setting("HUBNUM      = ", answer, answer_length);
    char private_answer = ask_yes_no();
    put_setting("PRIVATE     = ", &private_answer, 1);
    ask();
    if (answer_length > 0)
      put_upper_setting("TAG         = ", answer, answer_length);
    ask();
    if (answer_length == 0) {
      put_setting("NEXTMSG     = ", "1", 1);
    } else {
      put_setting("NEXTMSG     = ", answer, answer_length);
    }
  }
  close_file();
}

static void add_command(void) {
  if (!open_named_file(O_APPEND)) return;
  if (ask_yes_no() == 'N') {
    close_file();
    return;
  }
  add_blocks();
}

static void ask_setting(const char *key) {
  ask_until_answered();
  put_setting(key, answer, answer_length);
}

static void ask_yes_no_setting(const char *key) {
  char c = ask_yes_no();
  put_setting(key, &c, 1);
}

static void ask_entries(const char *key) {
  for (;;) {
    ask();
    if (answer_length == 0) return;
    put_setting(key, answer, answer_length);
  }
}

/* Asks until the answer has at most longest characters, as zeph refuses a
 * longer one rather than cut it. */
static void ask_at_most(size_t longest) {
  do {
    ask();
  } while (answer_length > longest);
}

/* The tag letter (upper-cased) and the tagline, together at most 79
 * characters with the key. */
static void ask_tag_line(const char *key) {
  char line[longest_answer];
  size_t used = key_length;
  memcpy(line, key, key_length);
  ask_at_most(longest_answer - key_length - 3);
  if (answer_length > 0) {
    for (size_t i = 0; i < answer_length; ++i) line[used++] = upper(answer[i]);
    line[used++] = ',';
    line[used++] = ' ';
  }
  ask_at_most(sizeof line - used);
  if (answer_length == 0) return;
  put(line, used);
  put(answer, answer_length);
  put("\r\n", 2);
}

static const char *const packers[5] = {
    "PKZIP -es ! , PKUNZIP -o !", "PKZIP -es ! , PKUNZIP -o !",
    "ARJ a ! , ARJ e -y !",       "LHA a -m ! , LHA e -m !",
    "PKPAK -a ! , PKUNPAK -r !",
};

static void create_command(void) {
  if (!open_named_file(O_TRUNC)) return;
  int16_t version;
  do {
    version = ask_choice();
  } while (version != 2 && version != 3);
  put_setting("SYSTEM      = ", version == 2 ? "WILDCAT2" : "WILDCAT3", 8);
  ask_setting("WORK        = ");
  ask_setting("QWKDIR      = ");
  ask_setting("REPDIR      = ");
  int16_t packer;
  do {
    packer = ask_choice();
  } while (packer < 1 || packer > 5);
  put_setting("PACKER      = ", packers[packer - 1],
              strlen(packers[packer - 1]));
  ask_yes_no_setting("APPEND      = ");
  ask_yes_no_setting("ATFILTER    = ");
  ask_yes_no_setting("VERBOSE     = ");
  ask_entries("TCAN        = ");
  ask_entries("PRIVNAME    = ");
  ask_entries("TRANSLATE   = ");
  ask_setting("LOCSYSOP    = ");
  ask_setting("HUBSYSOP    = ");
  ask_tag_line("IMPORTTAG   = ");
  ask_tag_line("EXPORTTAG   = ");
  ask_setting("LOGFILE     = ");
  ask();
  char limit[16];
  int length = snprintf(limit, sizeof limit, "%ld", (long)answer_number());
  put_setting("ATTLIMIT    = ", limit, (size_t)length);
  ask();
  if (answer_length > 0)
    put_upper_setting("TTAG        = ", answer, answer_length);
  add_blocks();
}

int main(void) {
  for (;;) {
    in_command = 0;
    int16_t choice = ask_choice();
    if (choice == 5) return any_failed;
    in_command = 1;
    if (choice == 1) {
      create_command();
    } else if (choice == 2) {
      add_command();
    } else if (choice == 3) {
      fputs("transform: the delete command is not modelled\n", stderr);
      return 2;
    }
  }
}
