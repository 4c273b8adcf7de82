/*
 * Runs read_config_settings on files of a fake file system and compares what it hands on, what it
 * tells and which flags it returns. The hooks are plain function pointers that can capture
 * nothing, so they write to settings_seen, which the first test clears before each case and the
 * second does not look at. The first test varies the file's content; the second keeps one sound
 * file and changes it between the two reads.
 */
#include "config/settings_read.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "testing/file_system_fake.h"
#include "testing/session.h"

namespace {

// The settings that read_config_settings handed on, after "sound;" when
// it found the file so.
std::string settings_seen;
// The mark goes into the same string as the settings, so a comparison also shows that this hook
// ran once and before the first setting.
void note_sound(const config_reading& /*found*/) { settings_seen += "sound;"; }
void note_setting(const config_setting& setting) {
  // An empty value still leaves its key in the string, as "HUBNUM=;", so a setting that was
  // dropped differs from one that is empty.
  settings_seen += std::string(format_of(setting.key).name) + "=" +
                   std::string(setting.value, setting.size) + ";";
}

TEST(SettingsReadTest, SettingsAreHandedOnOnlyForASoundFile) {
  struct settings_case {
    const char* what;
    std::string content;
    bool pipe;
    std::string settings;
    std::string told;
  };
  const settings_case cases[] = {
      {"a sound file",
       "\r\nCONF        = 1\r\nHUBNUM      = \r\nPRIVATE     = N\r\n"
       "TAG         = X\r\nNEXTMSG     = 1\r\n",
       false, "sound;CONF=1;HUBNUM=;PRIVATE=N;TAG=X;NEXTMSG=1;",
       "NAME.CFG:1: warning: conference blocks but no system section, as Add "
       "writes a file that was missing\n"},
      {"an error at the end",
       "\r\nCONF        = 1\r\nHUBNUM      = \r\nPRIVATE     = N\r\n", false,
       "",
       "NAME.CFG:1: warning: conference blocks but no system section, as "
       "Add writes a file that was missing\n"
       "NAME.CFG:4: error: the file ends inside a conference block; the "
       "first key missing is NEXTMSG\n"},
      {"LF line ends, and CR LF among them",
       "\nCONF        = 1\r\nHUBNUM      = \nPRIVATE     = N\n"
       "NEXTMSG     = 1\r\n",
       false, "sound;CONF=1;HUBNUM=;PRIVATE=N;NEXTMSG=1;",
       "NAME.CFG:1: warning: the line ends with LF alone, not CR LF (told once "
       "a file): the answers write the file again with CR LF\n"
       "NAME.CFG:1: warning: conference blocks but no system section, as Add "
       "writes a file that was missing\n"},
      {"a pipe", "", true, "",
       "zeph: NAME.CFG: cannot be read a second time, as a pipe cannot\n"},
  };
  for (const settings_case& c : cases) {
    fake_files_reset();
    fake_put_file("NAME.CFG", c.content);
    if (c.pipe) fake_make_pipe("NAME.CFG");
    settings_seen.clear();
    config_reading found;
    session_result run = run_call({}, [&] {
      found = read_config_settings("NAME.CFG", note_sound, note_setting);
    });
    EXPECT_EQ(settings_seen, c.settings) << c.what;
    EXPECT_EQ(run.error, c.told) << c.what;
    // The expected flag is derived from the row: each row of a sound file must hold NEXTMSG in its
    // settings, and each row with an error must not.
    EXPECT_EQ(found.errors, c.settings.find("NEXTMSG") == std::string::npos)
        << c.what;
    EXPECT_EQ(run.problems, "") << c.what;
  }
}

}  // namespace

namespace {

TEST(SettingsReadTest,
     AnyChangeBetweenTheReadsIsToldAndAReadThatFailsAsItself) {
  const std::string sound =
      "\r\nCONF        = 1\r\nHUBNUM      = 12\r\nPRIVATE     = N\r\n"
      "NEXTMSG     = 1\r\n";
  const std::string changed_told =
      "zeph: NAME.CFG: changed while it was read\n";
  const struct {
    const char* what;
    std::function<void()> change;  // made as the file goes back to its start
    std::string told;              // after the warning of no system section
  } cases[] = {
      {"no change", [] {}, ""},
      {"one byte, the size, times and identity the same",
       [&] {
         // The value 12 becomes 32, still a line with a known key and of the same length, so the
         // second read ends as same and the digests alone tell the change.
         std::string one = sound;
         one[one.find("12")] = '3';
         fake_change_file_unseen("NAME.CFG", one);
       },
       changed_told},
      {"a byte of the last line end's place",
       [&] {
         fake_change_file_unseen("NAME.CFG",
                                 sound.substr(0, sound.size() - 1) + " ");
       },
       changed_told},
      {"the times alone", [&] { fake_put_file("NAME.CFG", sound); },
       changed_told},
      {"a block more",
       [&] { fake_change_file_unseen("NAME.CFG", sound + sound); },
       changed_told},
      {"a read that fails", [] { fake_fail_input_reads("Input/output error"); },
       "zeph: NAME.CFG: Input/output error\n"},
  };
  for (const auto& c : cases) {
    fake_files_reset();
    fake_put_file("NAME.CFG", sound);
    // The rewind comes after the whole check and before the second read, so the check's warning is
    // told in every case.
    fake_on_rewind([&](const std::string& /*name*/) { c.change(); });
    config_reading found;
    session_result run = run_call({}, [&] {
      found = read_config_settings("NAME.CFG", note_sound, note_setting);
    });
    EXPECT_EQ(run.error,
              "NAME.CFG:1: warning: conference blocks but no system section, "
              "as Add writes a file that was missing\n" +
                  c.told)
        << c.what;
    // A change sets errors while a failed read sets unreadable, so either one counts here.
    EXPECT_EQ(found.errors || found.unreadable, !c.told.empty()) << c.what;
    EXPECT_EQ(run.problems, "") << c.what;
  }
}

}  // namespace
