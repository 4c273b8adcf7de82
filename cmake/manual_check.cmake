# Renders both manuals of the manual page as plain text at 78 columns, as
# the Windows .zip's MANUAL.txt is rendered (cmake/windows_text.cmake) and
# as man shows the page at an 80-column terminal, and checks their layout:
# every tag of a list (an option, a key, an exit status, a message) in the
# page's text column, the tags of a list nested in an entry (.RS) further
# right, no indentation outliving its entry (cmake/manual_check.tmac), and
# no line over 79 columns; and that neither speaks of the other platform.
# ctest runs it (the test ManualCheck):
#   cmake -DGROFF=<groff> -DPAGE=doc/zeph.1 -P cmake/manual_check.cmake
cmake_minimum_required(VERSION 3.16)

# The other platform's words, as regular expressions: the Windows manual
# speaks of the console, cmd and PowerShell, not of a terminal, its modes,
# the signals, the POSIX tools and files, or the Wine that the tests run
# under; the POSIX manual not of the Windows build, its console, its
# manual or its exit status. (Where answer files come from, such as
# Notepad or cmd's echo, is no word of the other build.)
set(posix_words "POSIX" "Wine" "iconv" "stty" "/dev/" "(^|[^a-z])man [-./a-z]"
    "terminal" "TERM" "SIG[A-Z]" "nohup" "flock" "Linux" "kill -9"
    "(^|[^0-9])(129|130|143)([^0-9]|$)")
set(windows_words "cmd /c" "0xC000013A" "%errorlevel%" "LASTEXITCODE"
    "zeph\\.exe" "MANUAL\\.txt" "on Windows" "Windows build"
    "Windows console")

set(failures "")
foreach(windows 0 1)
  if(windows)
    set(manual "the Windows manual")
    set(other_words ${posix_words})
  else()
    set(manual "the POSIX manual")
    set(other_words ${windows_words})
  endif()
  execute_process(
    COMMAND "${GROFF}" -Tascii -P-cbou -rHY=0 -rcR=1 -rLL=78n
            -rwindows=${windows} -wmac
            "${CMAKE_CURRENT_LIST_DIR}/manual_check.tmac" "${PAGE}"
    OUTPUT_VARIABLE text ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT errors STREQUAL "")
    string(APPEND failures "${manual}: ${GROFF}: ${status}\n${errors}")
  endif()

  # The words as the text reads, whatever breaks and spaces the lines and
  # their justification put between them.
  string(REGEX REPLACE "@[0-9]+@" "" words "${text}")
  string(REGEX REPLACE "[ \n]+" " " words "${words}")
  foreach(word IN LISTS other_words)
    if(words MATCHES "([^ ]* )?([^ ]* )?[^ ]*${word}[^ ]*( [^ ]*)?( [^ ]*)?")
      string(APPEND failures "${manual} speaks of the other platform "
        "(${word}): ${CMAKE_MATCH_0}\n")
    endif()
  endforeach()

  # One list element a line: the characters that CMake's lists take for
  # their own stand in as others of the same width.
  string(REPLACE "\\" "/" text "${text}")
  string(REPLACE "[" "(" text "${text}")
  string(REPLACE "]" ")" text "${text}")
  string(REPLACE ";" "," text "${text}")
  string(REPLACE "\n" ";" lines "${text}")

  set(section "")
  set(text_column "")
  set(option_tags 0)
  foreach(line IN LISTS lines)
    if(line MATCHES "^[A-Z]")
      set(section "${line}")
      continue()
    endif()
    if(section STREQUAL "NAME" AND text_column STREQUAL "" AND
       line MATCHES "^( +)[^ ]")
      string(LENGTH "${CMAKE_MATCH_1}" text_column)
    endif()
    if(line MATCHES "^( *)@([0-9]+)@(.*)$")
      string(LENGTH "${CMAKE_MATCH_1}" column)
      set(depth "${CMAKE_MATCH_2}")
      set(tag "${CMAKE_MATCH_3}")
      if(depth EQUAL 0 AND NOT column EQUAL text_column)
        string(APPEND failures "${manual}: in ${section}, the tag '${tag}' "
          "stands in column ${column}, not in the text's column "
          "${text_column}\n")
      elseif(depth GREATER 0 AND NOT column GREATER text_column)
        string(APPEND failures "${manual}: in ${section}, the nested tag "
          "'${tag}' stands in column ${column}, not right of the text's "
          "column ${text_column}\n")
      endif()
      if(section STREQUAL "OPTIONS")
        math(EXPR option_tags "${option_tags} + 1")
      endif()
      # The mark's three columns are not the page's.
      string(REGEX REPLACE "@[0-9]+@" "" line "${line}")
    endif()
    string(LENGTH "${line}" width)
    if(width GREATER 79)
      string(APPEND failures
        "${manual}: a line longer than 79 columns: ${line}\n")
    endif()
  endforeach()
  if(text_column STREQUAL "" OR option_tags EQUAL 0)
    string(APPEND failures "${manual}: the render shows no NAME or no "
      "option's tag: is ${CMAKE_CURRENT_LIST_DIR}/manual_check.tmac loaded?\n")
  endif()
endforeach()

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "${PAGE}:\n${failures}")
endif()
