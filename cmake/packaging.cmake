# How zeph is installed and packed, and what makes a package come out the
# same from any folder; included from CMakeLists.txt after the zeph target.
#   cmake --install build --prefix /usr/local   # bin/zeph, share/man/man1/zeph.1
#   cmake --build build-windows --target zip    # zeph-<version>-win64.zip
# The Debian package is made by debian/rules (dpkg-buildpackage), which
# installs the program through the rules below.

# The manual page names the version that debian/changelog gives.
file(STRINGS "${PROJECT_SOURCE_DIR}/doc/zeph.1" zeph_manual_title
     REGEX "^\\.TH " LIMIT_COUNT 1)
if(NOT zeph_manual_title MATCHES "\"zeph ${PROJECT_VERSION}\"")
  message(FATAL_ERROR "doc/zeph.1: the .TH line does not name zeph "
    "${PROJECT_VERSION}, the version of debian/changelog: ${zeph_manual_title}")
endif()
set_property(DIRECTORY APPEND PROPERTY
  CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/doc/zeph.1")

# The project's targets map the tree's folders out of what they build, and
# on MinGW leave the link time out of the .exe (zeph_target in
# CMakeLists.txt).

# The hardening that Debian builds its own programs with (dpkg-buildflags
# with hardening=+all): checked buffer functions, stack protection, and the
# relocations read-only and bound at the start. Not under the sanitizers or
# the fuzzer, which watch the memory themselves, and not in a build without
# optimisation, where the checked functions are not available.
if(NOT WIN32 AND NOT ZEPH_SANITIZE AND NOT ZEPH_FUZZ
   AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  foreach(target zeph_portable zeph_platform zeph)
    target_compile_definitions(${target} PRIVATE
      $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
    target_compile_options(${target} PRIVATE -fstack-protector-strong)
  endforeach()
  target_link_options(zeph PRIVATE -Wl,-z,relro -Wl,-z,now)
endif()

include(GNUInstallDirs)

if(NOT WIN32)
  option(ZEPH_INSTALL_MANUAL "Install the manual page beside the program" ON)
  install(TARGETS zeph RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  if(ZEPH_INSTALL_MANUAL)
    install(FILES doc/zeph.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
  return()
endif()

# Windows: the version resource, which Explorer shows in zeph.exe's
# properties. In a library of its own, so that the compiler's options of
# the program do not reach the resource compiler.
enable_language(RC)
file(STRINGS "${PROJECT_SOURCE_DIR}/LICENSE" zeph_copyright
     REGEX "^Copyright " LIMIT_COUNT 1)
configure_file(src/zeph.rc.in zeph.rc @ONLY)
add_library(zeph_version_resource OBJECT "${PROJECT_BINARY_DIR}/zeph.rc")
set_property(SOURCE "${PROJECT_BINARY_DIR}/zeph.rc" APPEND PROPERTY
             OBJECT_DEPENDS "${PROJECT_SOURCE_DIR}/src/zeph.exe.manifest")
target_link_libraries(zeph PRIVATE zeph_version_resource)

# The oldest Windows that zeph.exe runs on, in its header: Vista (6.0), the
# first with CancelSynchronousIo, which stops a read of the console at
# Ctrl-C, and GetTickCount64, which the thread library that MinGW links in
# calls. Without this the header would name Windows 2000 or XP, which would
# start it and then fail on the first call they lack.
target_link_options(zeph PRIVATE
  -Wl,--major-os-version,6,--minor-os-version,0
  -Wl,--major-subsystem-version,6,--minor-subsystem-version,0)

# The .zip holds zeph.exe in its folder beside four Windows text files (see
# cmake/windows_text.cmake): the operator's README, the Windows manual, an
# answer file to try, and the licence.
find_program(ZEPH_GROFF groff)
if(NOT ZEPH_GROFF)
  message(FATAL_ERROR "The manual's text needs groff: apt-get install groff-base")
endif()
set(zeph_texts)
foreach(text README:doc/windows-readme.txt MANUAL:doc/zeph.1
             answers-example:doc/answers-example.txt LICENSE:LICENSE)
  string(REGEX MATCH "^[^:]+" name "${text}")
  string(REGEX REPLACE "^[^:]+:" "" input "${text}")
  set(groff)
  if(name STREQUAL "MANUAL")
    set(groff -DGROFF=${ZEPH_GROFF})
  endif()
  add_custom_command(OUTPUT ${name}.txt
    COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/${input}
            -DOUTPUT=${PROJECT_BINARY_DIR}/${name}.txt ${groff}
            -P ${CMAKE_CURRENT_LIST_DIR}/windows_text.cmake
    DEPENDS ${input} ${CMAKE_CURRENT_LIST_DIR}/windows_text.cmake
    VERBATIM)
  list(APPEND zeph_texts ${PROJECT_BINARY_DIR}/${name}.txt)
endforeach()
add_custom_target(zeph_windows_texts ALL DEPENDS ${zeph_texts})
install(TARGETS zeph RUNTIME DESTINATION .)
install(FILES ${zeph_texts} DESTINATION .)

# Every file in the .zip carries the time of the latest entry of
# debian/changelog, as in the Debian package (SOURCE_DATE_EPOCH when set).
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(zeph_epoch "$ENV{SOURCE_DATE_EPOCH}")
else()
  file(STRINGS "${PROJECT_SOURCE_DIR}/debian/changelog" zeph_signature
       REGEX "^ -- " LIMIT_COUNT 1)
  string(REGEX REPLACE "^.*>  " "" zeph_date "${zeph_signature}")
  execute_process(COMMAND date -u -d "${zeph_date}" +%s
                  OUTPUT_VARIABLE zeph_epoch OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
if(NOT zeph_epoch MATCHES "^[0-9]+$")
  message(FATAL_ERROR "No time for the .zip's files: '${zeph_epoch}'")
endif()

# CPack's ZIP generator would record the builder's user and group and a time
# of the local time zone; Info-ZIP's zip with -X records neither, and with
# the time zone UTC the .zip is the same wherever it is made. -D: no entries
# for folders; the stripped program is installed with a fixed mode.
# The files stand in a folder of the zip's name, as Windows programs ship,
# so that unpacking the zip makes that one folder and leaves the current
# one as it was.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(zeph_zip_folder zeph-${PROJECT_VERSION}-win32)
else()
  set(zeph_zip_folder zeph-${PROJECT_VERSION}-win64)
endif()
set(zeph_zip ${zeph_zip_folder}.zip)
find_program(ZEPH_ZIP zip)
if(NOT ZEPH_ZIP)
  set(ZEPH_ZIP ${CMAKE_COMMAND} -E echo "The zip target needs zip: apt-get install zip" && false)
endif()
set(zeph_zip_root "${PROJECT_BINARY_DIR}/zip")
set(zeph_zip_files zeph.exe README.txt MANUAL.txt answers-example.txt
    LICENSE.txt)
list(TRANSFORM zeph_zip_files PREPEND "${zeph_zip_folder}/")
add_custom_target(zip
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${zeph_zip_root} ${zeph_zip}
  # Stripping writes a time into the PE header: this one.
  COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${zeph_epoch}
          ${CMAKE_COMMAND} --install . --prefix
          ${zeph_zip_root}/${zeph_zip_folder} --strip --config $<CONFIG>
  COMMAND ${CMAKE_COMMAND} -E chdir ${zeph_zip_root}
          touch -d @${zeph_epoch} ${zeph_zip_files}
  COMMAND ${CMAKE_COMMAND} -E chdir ${zeph_zip_root}
          ${CMAKE_COMMAND} -E env TZ=UTC0
          ${ZEPH_ZIP} -X -D -q ${PROJECT_BINARY_DIR}/${zeph_zip}
          ${zeph_zip_files}
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
  VERBATIM)
add_dependencies(zip zeph zeph_windows_texts)
