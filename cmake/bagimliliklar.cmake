# Every library the project uses, found once and handed on through interface targets.
include(GoogleTest)

find_path(TL_EXPECTED_INCLUDE_DIR tl/expected.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)

# Only this header folder is shared with the cross build, never /usr/include as a whole.
set(zentrik_ortak_basliklar ${CMAKE_BINARY_DIR}/ortak-basliklar)
file(MAKE_DIRECTORY ${zentrik_ortak_basliklar})
file(CREATE_LINK ${TL_EXPECTED_INCLUDE_DIR}/tl ${zentrik_ortak_basliklar}/tl SYMBOLIC)

add_library(zentrik_temel_bagimliliklari INTERFACE)
target_include_directories(zentrik_temel_bagimliliklari SYSTEM INTERFACE ${zentrik_ortak_basliklar})
find_package(Threads REQUIRED)
target_link_libraries(zentrik_temel_bagimliliklari INTERFACE Threads::Threads)

add_library(zentrik_ajan_bagimliliklari INTERFACE)
add_library(zentrik_test_bagimliliklari INTERFACE)

if(WIN32)
  target_link_libraries(zentrik_temel_bagimliliklari INTERFACE ws2_32)
  target_link_options(zentrik_temel_bagimliliklari INTERFACE -static)
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # The GDI tests read back what the drawing operations created.
  target_link_libraries(zentrik_test_bagimliliklari INTERFACE GTest::gtest_main GTest::gmock gdi32)
  # The tests' HTTP server: cpp-httplib's interface on Winsock (see the header).
  target_include_directories(zentrik_test_bagimliliklari INTERFACE
                             ${CMAKE_SOURCE_DIR}/testler/winsock_httplib)
else()
  find_package(CURL REQUIRED)
  find_package(Freetype REQUIRED)
  find_package(Fontconfig REQUIRED)
  find_package(Cups REQUIRED)
  find_package(GTest REQUIRED)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
  target_link_libraries(zentrik_temel_bagimliliklari INTERFACE CURL::libcurl)
  target_link_libraries(zentrik_ajan_bagimliliklari INTERFACE Freetype::Freetype Fontconfig::Fontconfig
                        Cups::Cups)
  # cpp-httplib serves tests and tools only; its TLS mode proves the HTTPS client.
  target_link_libraries(zentrik_test_bagimliliklari INTERFACE GTest::gtest_main GTest::gmock
                        PkgConfig::HTTPLIB)
endif()
