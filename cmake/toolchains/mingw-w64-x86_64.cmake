# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (posix threads, which Qt needs).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(XJT_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${XJT_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${XJT_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${XJT_MINGW}-windres)

# Headers and libraries come only from the MinGW tree and from prefixes built for Windows, given
# in CMAKE_FIND_ROOT_PATH or CMAKE_PREFIX_PATH; the build machine's /usr is never searched.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${XJT_MINGW} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
