# Cross-compiles for 64-bit Windows with Debian's mingw-w64 compilers, in their
# posix-threads variant (std::thread and std::mutex need it; Qt is built with
# it too). Used to build the Windows Qt (scripts/windows-qt) and, chained from
# that Qt's own toolchain file, the library for Windows (scripts/windows-build).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_vantrel_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_vantrel_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_vantrel_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_vantrel_mingw}-windres)

# Libraries, headers and CMake packages come from the Windows side only;
# programs (moc, rcc, uic and other build-time tools) from this machine.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${_vantrel_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
