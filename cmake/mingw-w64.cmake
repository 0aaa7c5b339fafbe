# Cross build of the Windows program with mingw-w64 (Debian package mingw-w64).
# The posix thread model is required: the win32 one has no std::thread or std::mutex.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(zentrik_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${zentrik_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${zentrik_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${zentrik_mingw}-windres)

# Libraries and headers come from the mingw-w64 tree only; the host's /usr/include
# never enters the cross build (cmake/bagimliliklar.cmake links in the two
# header-only libraries that both builds share).
set(CMAKE_FIND_ROOT_PATH /usr/${zentrik_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest runs the Windows programs under wine64; scripts/wine-calistir gives them
# a quiet prefix of their own inside the build folder.
get_filename_component(zentrik_wine_calistir ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-calistir
                       ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${zentrik_wine_calistir} ${CMAKE_BINARY_DIR}/wine-onek)
