# A tool in a folder of its own under araclar/: every source but giris.cpp and
# the tests makes its core library, giris.cpp the program (placed beside the
# agent, where scripts and end-to-end tests look for it), the *_test.cpp files
# its test program. CEKIRDEK names what the core library links, TESTLER what
# the tests link besides it.
function(zentrik_araci program)
  cmake_parse_arguments(PARSE_ARGV 1 arac "" "" "CEKIRDEK;TESTLER")
  string(REPLACE "-" "_" onek ${program})
  file(RELATIVE_PATH dizin ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})

  zentrik_kaynaklari(kaynaklar ${dizin})
  list(FILTER kaynaklar EXCLUDE REGEX "/giris\\.cpp$")
  add_library(${onek}_cekirdek STATIC ${kaynaklar})
  target_link_libraries(${onek}_cekirdek PUBLIC ${arac_CEKIRDEK})

  add_executable(${program} giris.cpp)
  target_link_libraries(${program} PRIVATE ${onek}_cekirdek)
  set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

  zentrik_testleri(${onek}_testleri ${dizin} ${onek}_cekirdek ${arac_TESTLER})
endfunction()
