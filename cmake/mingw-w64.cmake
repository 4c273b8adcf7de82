# Cross-compiles zeph.exe for 64-bit Windows with Debian's MinGW-w64
# (package g++-mingw-w64-x86-64):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# cmake/mingw-w64-i686.cmake sets zeph_mingw_processor to i686 and includes
# this file, for 32-bit Windows. The tests of that build run under Wine, when
# it is installed.
if(NOT zeph_mingw_processor)
  set(zeph_mingw_processor x86_64)
endif()
set(zeph_mingw ${zeph_mingw_processor}-w64-mingw32)

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${zeph_mingw_processor})

# The POSIX thread model: GoogleTest needs the standard thread library.
set(CMAKE_C_COMPILER ${zeph_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${zeph_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${zeph_mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${zeph_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

find_program(WINE_PROGRAM wine)
if(WINE_PROGRAM)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE_PROGRAM})
endif()
