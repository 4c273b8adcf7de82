# Cross-compiles zeph.exe for 32-bit Windows with Debian's MinGW-w64
# (package g++-mingw-w64-i686); its tests run under Wine's 32-bit loader
# (package wine32:i386):
#   cmake -S . -B build-windows-32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake
set(zeph_mingw_processor i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
