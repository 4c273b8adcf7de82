# Writes a text file for the Windows .zip: plain ASCII with CR LF line ends,
# which every Notepad shows as it is meant.
#   cmake -DINPUT=<file> -DOUTPUT=<file> [-DGROFF=<groff>] -P cmake/windows_text.cmake
# With GROFF, INPUT is a manual page and OUTPUT the Windows manual as plain
# text (the page's register "windows" set), without the overstrikes that a
# terminal makes bold and underlined. No line is longer than 79 columns, so
# that Notepad and a console of 80 show every line whole.
cmake_minimum_required(VERSION 3.16)

if(GROFF)
  # The ASCII device lacks the guillemets of the title, and the letters of
  # the examples of names: < and > stand in, and the German spellings.
  get_filename_component(folder "${OUTPUT}" DIRECTORY)
  set(fallbacks "${folder}/ascii-fallbacks.tmac")
  file(WRITE "${fallbacks}" ".fchar \\[Fo] <\n.fchar \\[Fc] >\n"
       ".fchar \\[:u] ue\n.fchar \\[ss] ss\n")
  # -rHY=0: no word is cut at a line's end, so that a search finds it.
  execute_process(
    COMMAND "${GROFF}" -man -Tascii -P-cbou -rHY=0 -rwindows=1 -wmac
            "${fallbacks}" "${INPUT}"
    OUTPUT_VARIABLE text ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT errors STREQUAL "")
    message(FATAL_ERROR "${GROFF} ${INPUT}: ${status}\n${errors}")
  endif()
else()
  file(READ "${INPUT}" text)
endif()

if(text MATCHES "[^\t\n\r -~]")
  message(FATAL_ERROR "${INPUT}: a character beyond ASCII")
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPEAT "[^\n]" 80 eighty_columns)
string(REGEX MATCH "${eighty_columns}[^\n]*" long_line "${text}")
if(long_line)
  message(FATAL_ERROR "${INPUT}: a line longer than 79 columns: ${long_line}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
