// The end-to-end tests' runs of the program with the fault interposer
// (testing/fault_interposer.h) loaded into it, and their look at the calls
// it logged. The interposer is a library of the host's own build: it cannot
// enter a program that a runner starts (Wine, qemu), and the tests that need
// it, named "Injected...", skip there; .ci/packages tells them by that name
// from a test that must not skip under qemu.
#ifndef ZEPH_TESTING_INJECTED_FAULTS_H_
#define ZEPH_TESTING_INJECTED_FAULTS_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/end_to_end.h"
#include "testing/fault_interposer.h"

namespace end_to_end {

inline const char no_interposer[] =
    "the fault interposer enters only the host's own build, run directly";

// Returns true when the interposer can enter the program: no runner.
inline bool interposer_applies() { return runner_words().empty(); }

inline std::string asan_options() {
  const char* set = std::getenv("ASAN_OPTIONS");
  return set != nullptr && *set != '\0' ? std::string(set) + ":" : "";
}

// Returns options with the faults loaded into the program and its calls
// logged in directory's calls.log, which is emptied.
inline child_options with_faults(const std::string& directory,
                                 const std::string& faults,
                                 child_options options = {}) {
  options.environment = {
      std::string("LD_PRELOAD=") + ZEPH_FAULT_INTERPOSER,
      std::string(fault_variable) + "=" + faults,
      std::string(log_variable) + "=" + directory + "/calls.log",
      // ASan wants to be first among the libraries; the interposer is, and
      // calls on into it.
      "ASAN_OPTIONS=" + asan_options() + "verify_asan_link_order=0",
  };
  std::filesystem::remove(directory + "/calls.log");
  return options;
}

// Runs the test build in directory with arguments and typed piped in, the
// faults loaded into it, and its calls logged in directory's calls.log.
inline child_result run_with_faults(
    const std::string& directory, const std::string& faults,
    const std::string& typed, const std::vector<std::string>& arguments = {}) {
  std::vector<std::string> command = zeph_nopause();
  command.insert(command.end(), arguments.begin(), arguments.end());
  child_process child =
      start_child(command, directory, with_faults(directory, faults));
  send_input(child, typed);
  close_input(child);
  return finish_child(child, 30);
}

// Returns the calls of the last run in directory, a line each.
inline std::vector<std::string> calls_made(const std::string& directory) {
  std::ifstream log(directory + "/calls.log");
  std::vector<std::string> made;
  for (std::string line; std::getline(log, line);) made.push_back(line);
  return made;
}

// Checks that the calls of the last run in directory hold expected in that
// order, others between them.
inline testing::AssertionResult called_in_order(
    const std::string& directory, const std::vector<std::string>& expected) {
  std::vector<std::string> made = calls_made(directory);
  auto at = made.begin();
  for (const std::string& call : expected) {
    at = std::find(at, made.end(), call);
    if (at == made.end()) {
      std::string all;
      for (const std::string& line : made) all += "\n  " + line;
      return testing::AssertionFailure()
             << "no \"" << call << "\" in its place among the calls:" << all;
    }
    ++at;
  }
  return testing::AssertionSuccess();
}

}  // namespace end_to_end

#endif  // ZEPH_TESTING_INJECTED_FAULTS_H_
