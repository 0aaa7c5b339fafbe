# Units are picked by their file names: foo_windows.cpp only in the Windows
# build; foo_posix.cpp and the POSIX backends (_curl, _freetype, _cups) only
# elsewhere; foo_test.cpp only in the test programs.

set(zentrik_posix_sonekleri "_posix|_curl|_freetype|_cups")

function(zentrik_platforma_gore liste)
  if(WIN32)
    list(FILTER ${liste} EXCLUDE REGEX "(${zentrik_posix_sonekleri})(_test)?\\.cpp$")
  else()
    list(FILTER ${liste} EXCLUDE REGEX "_windows(_test)?\\.cpp$")
  endif()
  set(${liste} ${${liste}} PARENT_SCOPE)
endfunction()

function(zentrik_kaynaklari cikti dizin)
  file(GLOB kaynaklar CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dizin}/*.cpp)
  list(FILTER kaynaklar EXCLUDE REGEX "_test\\.cpp$")
  zentrik_platforma_gore(kaynaklar)
  set(${cikti} ${kaynaklar} PARENT_SCOPE)
endfunction()

# One test program per folder keeps the number of Wine starts small; the
# arguments after the folder are the libraries the tests link.
function(zentrik_testleri ad dizin)
  file(GLOB kaynaklar CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dizin}/*_test.cpp)
  zentrik_platforma_gore(kaynaklar)
  if(NOT kaynaklar)
    return()
  endif()
  add_executable(${ad} ${kaynaklar})
  target_link_libraries(${ad} PRIVATE ${ARGN} zentrik_test_bagimliliklari)
  add_dependencies(birim_testleri ${ad})
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${ad} COMMAND ${ad})
    set_tests_properties(${ad} PROPERTIES LABELS birim)
  else()
    gtest_discover_tests(${ad} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 30 PROPERTIES LABELS birim)
  endif()
endfunction()
