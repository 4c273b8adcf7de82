# Installs zeph and makes its packages, from the build tree:
#   cmake --build build --target deb            # build/zeph_<version>_<arch>.deb
#   cmake --build build-windows --target zip    # build-windows/zeph-<version>-win64.zip
# cmake/package.cmake does the packing; included from CMakeLists.txt after
# the zeph target.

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
  foreach(target zeph_dialogs zeph_platform zeph)
    target_compile_definitions(${target} PRIVATE
      $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
    target_compile_options(${target} PRIVATE -fstack-protector-strong)
  endforeach()
  target_link_options(zeph PRIVATE -Wl,-z,relro -Wl,-z,now)
endif()

include(GNUInstallDirs)

set(zeph_package_command
  ${CMAKE_COMMAND}
  -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
  -DBUILD_DIR=${PROJECT_BINARY_DIR}
  -DVERSION=${PROJECT_VERSION}
  -DCONFIG=$<CONFIG>
  -DSTRIP=${CMAKE_STRIP})

if(WIN32)
  # The .zip holds zeph.exe at its top, beside its README and licence, which
  # become Windows text files: CR LF line ends and a .txt name that Notepad
  # opens.
  foreach(text README.md LICENSE)
    get_filename_component(name "${text}" NAME_WE)
    file(READ "${PROJECT_SOURCE_DIR}/${text}" content)
    string(REPLACE "\r\n" "\n" content "${content}")
    string(REPLACE "\n" "\r\n" content "${content}")
    file(WRITE "${PROJECT_BINARY_DIR}/${name}.txt" "${content}")
    set_property(DIRECTORY APPEND PROPERTY
      CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${text}")
  endforeach()
  install(TARGETS zeph RUNTIME DESTINATION .)
  install(FILES
    "${PROJECT_BINARY_DIR}/README.txt"
    "${PROJECT_BINARY_DIR}/LICENSE.txt"
    DESTINATION .)

  add_custom_target(zip
    COMMAND ${zeph_package_command} -DPACKAGE=zip
            -P ${CMAKE_CURRENT_LIST_DIR}/package.cmake
    VERBATIM)
  add_dependencies(zip zeph)
else()
  install(TARGETS zeph RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

  # Manual pages are kept compressed; -n leaves out the name and the time,
  # which would make each build's file differ.
  find_program(ZEPH_GZIP gzip)
  if(ZEPH_GZIP)
    set(zeph_manual_page "${PROJECT_BINARY_DIR}/zeph.1.gz")
    add_custom_command(OUTPUT "${zeph_manual_page}"
      COMMAND ${CMAKE_COMMAND} -E copy
              "${PROJECT_SOURCE_DIR}/doc/zeph.1" "${PROJECT_BINARY_DIR}/zeph.1"
      COMMAND ${ZEPH_GZIP} -9nf "${PROJECT_BINARY_DIR}/zeph.1"
      DEPENDS "${PROJECT_SOURCE_DIR}/doc/zeph.1"
      VERBATIM)
  else()
    set(zeph_manual_page "${PROJECT_SOURCE_DIR}/doc/zeph.1")
  endif()
  add_custom_target(zeph_manual_page ALL DEPENDS "${zeph_manual_page}")
  install(FILES "${zeph_manual_page}" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

  add_custom_target(deb
    COMMAND ${zeph_package_command} -DPACKAGE=deb
            -P ${CMAKE_CURRENT_LIST_DIR}/package.cmake
    VERBATIM)
  add_dependencies(deb zeph zeph_manual_page)
endif()
