# Packs an installed build of zeph, as the deb and zip targets of
# cmake/packaging.cmake ask:
#   cmake -DPACKAGE=deb|zip -DSOURCE_DIR=<source> -DBUILD_DIR=<build>
#         -DVERSION=<version> [-DCONFIG=<config>] [-DSTRIP=<strip>]
#         -P cmake/package.cmake
# The same sources give the same bytes, from any folder, at any time and
# under any umask: every time stamp is SOURCE_DATE_EPOCH, every file's mode
# and owner is set, and the members stand in a fixed order.
#
# deb needs dpkg-deb, dpkg-shlibdeps (package dpkg-dev), gzip and GNU
# coreutils; zip needs Info-ZIP's zip (package zip).
cmake_minimum_required(VERSION 3.16)

set(maintainer "zeph maintainers <zeph@lists.example.org>")

foreach(variable PACKAGE SOURCE_DIR BUILD_DIR VERSION)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "package.cmake: -D${variable}=... is missing")
  endif()
endforeach()

# Runs a command; a failure stops the packing.
function(run)
  cmake_parse_arguments(PARSE_ARGV 0 run "" "WORKING_DIRECTORY;OUTPUT_VARIABLE"
                        "")
  set(options)
  if(run_WORKING_DIRECTORY)
    list(APPEND options WORKING_DIRECTORY "${run_WORKING_DIRECTORY}")
  endif()
  if(run_OUTPUT_VARIABLE)
    list(APPEND options OUTPUT_VARIABLE output)
  endif()
  execute_process(COMMAND ${run_UNPARSED_ARGUMENTS} ${options}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " shown "${run_UNPARSED_ARGUMENTS}")
    message(FATAL_ERROR "package.cmake: ${shown}: ${status}")
  endif()
  if(run_OUTPUT_VARIABLE)
    set(${run_OUTPUT_VARIABLE} "${output}" PARENT_SCOPE)
  endif()
endfunction()

# The changelog's latest entry must be of this version, so that a new version
# is not packed with the old one's changes; its date stands in for the
# commit's where there is no git.
file(STRINGS "${SOURCE_DIR}/doc/changelog" changelog)
list(GET changelog 0 heading)
if(NOT heading MATCHES "^zeph \\(([^)]+)\\) ")
  message(FATAL_ERROR "doc/changelog: the first line is no entry's: ${heading}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR
    "doc/changelog: the latest entry is of ${CMAKE_MATCH_1}, not ${VERSION}")
endif()
set(changelog_date "")
foreach(line IN LISTS changelog)
  if(line MATCHES "^ -- ([^<]+<[^>]+>)  (.+)$")
    # The package's Maintainer signs its changelog.
    if(NOT CMAKE_MATCH_1 STREQUAL maintainer)
      message(FATAL_ERROR "doc/changelog: the latest entry is signed by "
        "${CMAKE_MATCH_1}, not by the maintainer ${maintainer}")
    endif()
    set(changelog_date "${CMAKE_MATCH_2}")
    break()
  endif()
endforeach()
if(changelog_date STREQUAL "")
  message(FATAL_ERROR "doc/changelog: the latest entry has no trailer line")
endif()

# The time of every file: SOURCE_DATE_EPOCH when the caller sets it, or else
# that of the last commit when the sources are a git work tree of their own,
# or else the date of the changelog's latest entry (a tarball, say).
function(source_date_epoch out)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  else()
    set(epoch "")
    find_program(GIT git)
    if(GIT)
      execute_process(
        COMMAND "${GIT}" -C "${SOURCE_DIR}" rev-parse --show-toplevel
        OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE status ERROR_QUIET)
      get_filename_component(top "${top}" REALPATH)
      get_filename_component(source "${SOURCE_DIR}" REALPATH)
      # Sources unpacked inside some other repository are not its commits.
      if(status EQUAL 0 AND top STREQUAL source)
        execute_process(
          COMMAND "${GIT}" -C "${SOURCE_DIR}" log -1 --format=%ct
          OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE)
      endif()
    endif()
    if(epoch STREQUAL "")
      run(date -u -d "${changelog_date}" +%s OUTPUT_VARIABLE epoch)
      string(STRIP "${epoch}" epoch)
    endif()
  endif()
  if(NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "package.cmake: no time for the files: '${epoch}'")
  endif()
  set(${out} "${epoch}" PARENT_SCOPE)
endfunction()
source_date_epoch(epoch)

# Installs the build into root, under prefix, on its own.
function(install_into root prefix)
  file(REMOVE_RECURSE "${root}")
  set(config)
  if(CONFIG)
    set(config --config "${CONFIG}")
  endif()
  run(${CMAKE_COMMAND} -E env "DESTDIR=${root}"
      ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}" ${config})
endfunction()

# Gives every folder under root mode 755, every file 644 but those listed
# (relative to root), which get 755, and every one of them the time epoch:
# the umask and the clock of the build then do not show.
function(settle root)
  run(find "${root}" -type d -exec chmod 0755 {} +)
  run(find "${root}" -type f -exec chmod 0644 {} +)
  foreach(program IN LISTS ARGN)
    run(chmod 0755 "${root}/${program}")
  endforeach()
  run(find "${root}" -exec touch -h -d "@${epoch}" {} +)
endfunction()

if(PACKAGE STREQUAL "deb")
  # Laid out as Debian's own tools expect: dpkg-shlibdeps reads the package's
  # name from debian/control, and the files from debian/<package>.
  set(work "${BUILD_DIR}/deb")
  set(root "${work}/debian/zeph")
  file(REMOVE_RECURSE "${work}")
  file(WRITE "${work}/debian/control"
    "Source: zeph\n\nPackage: zeph\nArchitecture: any\n")
  install_into("${root}" /usr)
  # As Debian strips its programs: the compiler's notes go too.
  run("${STRIP}" --remove-section=.comment --remove-section=.note
      "${root}/usr/bin/zeph")

  set(doc "${root}/usr/share/doc/zeph")
  file(MAKE_DIRECTORY "${doc}")
  file(COPY "${SOURCE_DIR}/doc/changelog" DESTINATION "${doc}")
  run(gzip -9nf "${doc}/changelog")

  # The licence in Debian's machine-readable form, taken from LICENSE.
  file(READ "${SOURCE_DIR}/LICENSE" licence)
  if(NOT licence MATCHES "Copyright \\(c\\) ([^\n]+)")
    message(FATAL_ERROR "LICENSE: no copyright line")
  endif()
  set(holders "${CMAKE_MATCH_1}")
  string(FIND "${licence}" "Permission is hereby granted" start)
  if(start LESS 0)
    message(FATAL_ERROR "LICENSE: not the MIT licence's text")
  endif()
  string(SUBSTRING "${licence}" ${start} -1 terms)
  string(STRIP "${terms}" terms)
  string(REPLACE "\n\n" "\n.\n" terms "${terms}")
  string(REPLACE "\n" "\n " terms "${terms}")
  file(WRITE "${doc}/copyright"
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
    "Upstream-Name: zeph\n"
    "Upstream-Contact: ${maintainer}\n"
    "\n"
    "Files: *\n"
    "Copyright: ${holders}\n"
    "License: Expat\n"
    "Comment: Expat is this format's name for the licence that SPDX calls MIT.\n"
    "\n"
    "License: Expat\n"
    " ${terms}\n")

  run(dpkg --print-architecture OUTPUT_VARIABLE architecture)
  string(STRIP "${architecture}" architecture)

  # It takes the folder with DEBIAN in it for the package's files.
  file(MAKE_DIRECTORY "${root}/DEBIAN")
  run(dpkg-shlibdeps -O debian/zeph/usr/bin/zeph
      WORKING_DIRECTORY "${work}" OUTPUT_VARIABLE substitutions)
  if(NOT substitutions MATCHES "shlibs:Depends=([^\n]+)")
    message(FATAL_ERROR "dpkg-shlibdeps named no libraries: ${substitutions}")
  endif()
  set(depends "${CMAKE_MATCH_1}")

  # Installed-Size as dpkg counts it: each file in whole KiB, plus one for
  # every other entry; md5sums in the order of the names.
  file(GLOB_RECURSE files LIST_DIRECTORIES true RELATIVE "${root}" "${root}/*")
  list(FILTER files EXCLUDE REGEX "^DEBIAN(/|$)")
  list(SORT files)
  set(kib 0)
  set(md5sums "")
  foreach(file IN LISTS files)
    if(IS_DIRECTORY "${root}/${file}")
      math(EXPR kib "${kib} + 1")
    else()
      file(SIZE "${root}/${file}" size)
      math(EXPR kib "${kib} + (${size} + 1023) / 1024")
      file(MD5 "${root}/${file}" md5)
      string(APPEND md5sums "${md5}  ${file}\n")
    endif()
  endforeach()

  file(WRITE "${root}/DEBIAN/md5sums" "${md5sums}")
  file(WRITE "${root}/DEBIAN/control"
    "Package: zeph\n"
    "Version: ${VERSION}\n"
    "Architecture: ${architecture}\n"
    "Maintainer: ${maintainer}\n"
    "Installed-Size: ${kib}\n"
    "Depends: ${depends}\n"
    "Section: utils\n"
    "Priority: optional\n"
    "Description: configuration file maker for the VOXA mail exchanger\n"
    " zeph writes the configuration file of VOXA, the mail-exchange program\n"
    " that runs beside a Wildcat! 2 or 3 bulletin-board system and trades the\n"
    " mail of its conferences with a hub system in QWK and REP packets.\n"
    " .\n"
    " The system operator answers a fixed series of questions on the console:\n"
    " the Wildcat! version, the work and packet directories, the packer and\n"
    " its options, the operators, the taglines, and a block for each\n"
    " conference. Each answer becomes a line of the file as soon as it is\n"
    " typed. zeph also adds conferences to an existing file and deletes\n"
    " files; its answers can be kept in a file and piped in.\n")
  settle("${root}" usr/bin/zeph)

  set(package "${BUILD_DIR}/zeph_${VERSION}_${architecture}.deb")
  file(REMOVE "${package}")
  # xz on one thread: a threaded xz may cut the data into other blocks.
  run(${CMAKE_COMMAND} -E env "SOURCE_DATE_EPOCH=${epoch}"
      dpkg-deb --root-owner-group -Zxz --threads-max=1 --build "${root}"
      "${package}")
elseif(PACKAGE STREQUAL "zip")
  set(root "${BUILD_DIR}/zip")
  install_into("${root}" /)
  # Stripping writes a new time into the PE header: the sources' time.
  run(${CMAKE_COMMAND} -E env "SOURCE_DATE_EPOCH=${epoch}"
      "${STRIP}" "${root}/zeph.exe")
  settle("${root}" zeph.exe)

  set(package "${BUILD_DIR}/zeph-${VERSION}-win64.zip")
  file(REMOVE "${package}")
  # -X leaves out the owner and the extra time fields; the time a .zip keeps
  # is local time, so that is UTC here. -D: no entries for folders.
  run(${CMAKE_COMMAND} -E env TZ=UTC0
      zip -X -D -q "${package}" zeph.exe README.txt LICENSE.txt
      WORKING_DIRECTORY "${root}")
  message(STATUS "${package}")
else()
  message(FATAL_ERROR "package.cmake: PACKAGE is deb or zip, not ${PACKAGE}")
endif()
