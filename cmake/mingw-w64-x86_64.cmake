# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (the POSIX thread model, which the
# C++ standard library's threads and Qt need).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# BOTH, so that a Qt prefix outside the root (CMAKE_PREFIX_PATH) is found as well.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# Hardened as Debian hardens its own builds, for Qt and the program alike (this file is part of the
# name of the Qt cache, so a change here builds a new Qt): a stack protector on every function with
# an array or an address taken, the checked forms of the string and memory functions where the
# size is known, and the PE flags for ASLR (with relocations and 64-bit entropy), DEP and terminal
# servers. GCC has no Control Flow Guard for Windows; that one stays off.
set(hardening "-fstack-protector-strong -D_FORTIFY_SOURCE=2")
set(CMAKE_C_FLAGS_INIT "${hardening}")
set(CMAKE_CXX_FLAGS_INIT "${hardening}")
set(pe_flags "-fstack-protector-strong -Wl,--dynamicbase,--high-entropy-va,--nxcompat,--tsaware")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${pe_flags}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${pe_flags}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${pe_flags}")
