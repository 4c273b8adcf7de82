#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "files/delete_file.h"

namespace {

// Makes an empty file at path. Returns true when it did.
bool touch(const std::string& path) {
  int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0666);
  return fd >= 0 && close(fd) == 0;
}

// How a case of the test below runs its delete: as this process, as a user
// without rights over others' files, or in a mount namespace of its own.
enum class deleted_by { this_process, unprivileged_user, own_mounts };

// A child's exit status for a case that this system cannot arrange.
constexpr int cannot_arrange = 100;

// Returns true when the child that arrange and delete run in can be given
// what the case needs.
bool become(deleted_by who, const std::string& directory) {
  switch (who) {
    case deleted_by::this_process:
      return true;
    case deleted_by::unprivileged_user:
      // A root that keeps its rights would delete anything: nobody's.
      return geteuid() != 0 ||
             (setgid(65534) == 0 && setuid(65534) == 0 && geteuid() != 0);
    case deleted_by::own_mounts:
      return unshare(CLONE_NEWNS) == 0 &&
             mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
             mount("none", directory.c_str(), "tmpfs", 0, "size=64k") == 0;
  }
  return false;
}

// The system's own refusals, each made as it comes about, so that what the
// operator is told is what the real unlink's and lstat's errors mean, not a
// copy of the switch that sorts them.
TEST(DeleteFileTest, EachRefusalOfTheSystemIsToldAsItsClass) {
  char made[] = "/tmp/zeph_delete_errors_XXXXXX";
  ASSERT_NE(mkdtemp(made), nullptr);
  const std::string top = made;
  // Reached by the unprivileged user too.
  ASSERT_EQ(chmod(made, 0755), 0);
  const struct {
    const char* name;
    // Makes what the case needs under folder, a fresh one; returns the
    // name to delete, or "" when it cannot.
    std::function<std::string(const std::string& folder)> arrange;
    deleted_by who;
    delete_result expected;
  } cases[] = {
      {"a name whose folder is a file",
       [](const std::string& folder) {
         return touch(folder + "/A.CFG") ? folder + "/A.CFG/B.CFG"
                                         : std::string();
       },
       deleted_by::this_process, delete_result::not_found},
      {"a loop of links in the path",
       [](const std::string& folder) {
         return symlink("loop", (folder + "/loop").c_str()) == 0
                    ? folder + "/loop/A.CFG"
                    : std::string();
       },
       deleted_by::this_process, delete_result::other_failure},
      {"a part longer than a name may be",
       [](const std::string& folder) {
         return std::string(folder + "/" + std::string(300, 'x'));
       },
       deleted_by::this_process, delete_result::other_failure},
      {"a folder that may not be written",
       [](const std::string& folder) {
         return touch(folder + "/A.CFG") && chmod(folder.c_str(), 0555) == 0
                    ? folder + "/A.CFG"
                    : std::string();
       },
       deleted_by::unprivileged_user, delete_result::access_denied},
      {"another's file in a sticky folder",
       [](const std::string& folder) {
         return touch(folder + "/A.CFG") && chmod(folder.c_str(), 01777) == 0
                    ? folder + "/A.CFG"
                    : std::string();
       },
       deleted_by::unprivileged_user, delete_result::access_denied},
      {"a file system mounted read-only",
       [](const std::string& folder) {
         return touch(folder + "/A.CFG") &&
                        mount("none", folder.c_str(), nullptr,
                              MS_REMOUNT | MS_RDONLY, nullptr) == 0
                    ? folder + "/A.CFG"
                    : std::string();
       },
       deleted_by::own_mounts, delete_result::access_denied},
      {"a file that another is mounted on",
       [](const std::string& folder) {
         return touch(folder + "/A.CFG") && touch(folder + "/B.CFG") &&
                        mount((folder + "/B.CFG").c_str(),
                              (folder + "/A.CFG").c_str(), nullptr, MS_BIND,
                              nullptr) == 0
                    ? folder + "/A.CFG"
                    : std::string();
       },
       deleted_by::own_mounts, delete_result::access_denied},
  };
  // qemu-user's fork hangs or crashes a dynamically linked child, so that
  // under an emulator only the cases that need no child of their own run.
  const bool emulated = std::getenv("ZEPH_EMULATED") != nullptr;
  int folder_number = 0;
  for (const auto& c : cases) {
    const std::string folder = top + "/" + std::to_string(++folder_number);
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0) << c.name;
    if (c.who == deleted_by::this_process) {
      const std::string name = c.arrange(folder);
      ASSERT_FALSE(name.empty()) << c.name;
      EXPECT_EQ(delete_file({name.c_str(), name_origin::bytes}), c.expected)
          << c.name;
      continue;
    }
    if (emulated) {
      std::printf("not arranged under an emulator: %s\n", c.name);
      continue;
    }
    // In a child: the user and the mounts it takes stay there.
    pid_t child = fork();
    ASSERT_GE(child, 0) << c.name;
    if (child == 0) {
      // Made as this process, so that the unprivileged user finds them
      // another's.
      std::string name;
      if (c.who == deleted_by::unprivileged_user) {
        name = c.arrange(folder);
        if (name.empty() || !become(c.who, folder)) _exit(cannot_arrange);
      } else {
        if (!become(c.who, folder)) _exit(cannot_arrange);
        name = c.arrange(folder);
        if (name.empty()) _exit(cannot_arrange);
      }
      delete_result result = delete_file({name.c_str(), name_origin::bytes});
      // Refused, a file that was there still is.
      struct stat left {};
      bool gone = result != delete_result::deleted &&
                  lstat(name.c_str(), &left) != 0 && errno == ENOENT;
      _exit(gone ? 99 : static_cast<int>(result));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child) << c.name;
    ASSERT_TRUE(WIFEXITED(status)) << c.name;
    if (WEXITSTATUS(status) == cannot_arrange) {
      std::printf("not arranged here: %s\n", c.name);
      continue;
    }
    ASSERT_NE(WEXITSTATUS(status), 99) << c.name << ": the file is gone";
    EXPECT_EQ(static_cast<delete_result>(WEXITSTATUS(status)), c.expected)
        << c.name;
  }
  std::filesystem::remove_all(top);
}

TEST(DeleteFileTest, AnyWriteBitMakesAFileDeletable) {
  char directory[] = "/tmp/zeph_delete_bits_XXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  const std::string file = std::string(directory) + "/A.CFG";
  const struct {
    mode_t mode;
    delete_result expected;
  } cases[] = {
      {0444, delete_result::access_denied},
      {0000, delete_result::access_denied},
      {0555, delete_result::access_denied},
      {0644, delete_result::deleted},
      {0464, delete_result::deleted},
      {0446, delete_result::deleted},
  };
  for (const auto& c : cases) {
    // The row's mode is set by chmod, not here, because the umask cuts the mode given to open:
    // under 022, 0446 would become 0444 and lose its only write bit.
    int fd = open(file.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_EQ(chmod(file.c_str(), c.mode), 0);
    EXPECT_EQ(delete_file({file.c_str(), name_origin::bytes}), c.expected)
        << std::oct << c.mode;
    // The name must be gone exactly when the row expects deleted. F_OK asks only for existence, so
    // mode 0000 does not hide the file.
    EXPECT_EQ(access(file.c_str(), F_OK) == 0,
              c.expected != delete_result::deleted)
        << std::oct << c.mode;
    // Clears what a refused row left, since an ordinary user could not open a 0444 file for
    // writing in the next round.
    unlink(file.c_str());
  }
  rmdir(directory);
}

}  // namespace
