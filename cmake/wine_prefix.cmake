# Makes the Wine prefix ready before CTest lists the tests of a Windows
# build, so that the first run on a fresh machine passes: included by CTest
# (the test directory's TEST_INCLUDE_FILES, set in CMakeLists.txt before the
# tests' own listing), with WINESERVER and WINEBOOT set to Wine's programs.
#
# A fresh prefix takes Wine many seconds to make, longer than the listing
# waits; and programs started side by side while no server runs each start
# one, which a server that is going away can fail ("chdir to
# .../server-..."). So one server is started first, kept for a minute after
# its last program ends, and the prefix is made (or checked, in a fraction
# of a second) by wineboot through it. Wine's own folder for the prefix
# must exist for its server to start.
if(DEFINED ENV{WINEPREFIX} AND NOT "$ENV{WINEPREFIX}" STREQUAL "")
  file(MAKE_DIRECTORY "$ENV{WINEPREFIX}")
endif()
# Status 0: started; otherwise one runs already, and it is used. The
# server stays in the background: its output goes to no pipe that CTest, or
# a pipe after CTest, would wait on.
execute_process(COMMAND "${WINESERVER}" -p60
                OUTPUT_FILE /dev/null ERROR_FILE /dev/null
                RESULT_VARIABLE ignored)
execute_process(COMMAND "${WINEBOOT}" --init
                OUTPUT_FILE /dev/null ERROR_FILE /dev/null
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(WARNING "wineboot --init: ${status}; the Windows tests may fail")
endif()
