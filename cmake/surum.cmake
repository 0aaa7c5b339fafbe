# Run with cmake -P at every build: writes the version the agent reports into
# CIKTI, touching the file only when the value changed, so a new commit
# rebuilds only what shows the version and an unchanged tree rebuilds nothing.
# ZENTRIK_SURUM is the text; ZENTRIK_SURUM_SAYILARI the four numbers of the
# Windows version resource, read from a version such as 1.4 or v2.0.3 (all 0
# for a revision); ZENTRIK_PAKET_SURUMU the installer's product version.
#   SURUM   the ZENTRIK_SURUM cache value; empty means the source revision
#   KAYNAK  the source tree
#   CIKTI   the header to write
set(surum "${SURUM}")
if(surum STREQUAL "")
  execute_process(COMMAND git rev-parse HEAD WORKING_DIRECTORY ${KAYNAK}
                  OUTPUT_VARIABLE surum OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE git_sonuc ERROR_QUIET)
  if(NOT git_sonuc EQUAL 0 OR surum STREQUAL "")
    set(surum "unknown")
  endif()
endif()

# Windows Installer orders upgrades by the first three numbers of the product
# version (at most 255.255.65535): a numbered version gives its own (1.4 ->
# 1.4.0), a revision 0.0.<number of commits up to it>, so a later commit
# upgrades an earlier one and any numbered release upgrades them all.
set(paket_surumu 0.0.0)
if(surum MATCHES "^[0-9a-f]+$")
  execute_process(COMMAND git rev-list --count ${surum} WORKING_DIRECTORY ${KAYNAK}
                  OUTPUT_VARIABLE sayi OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE git_sonuc ERROR_QUIET)
  if(git_sonuc EQUAL 0 AND sayi LESS_EQUAL 65535)
    set(paket_surumu 0.0.${sayi})
  endif()
endif()

set(sayilar 0 0 0 0)
if(surum MATCHES "^v?([0-9]+)\\.([0-9]+)(\\.([0-9]+))?(\\.([0-9]+))?")
  set(sayilar ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} 0${CMAKE_MATCH_4} 0${CMAKE_MATCH_6})
  list(TRANSFORM sayilar REPLACE "^0+([0-9])" "\\1")
  list(SUBLIST sayilar 0 3 uc)
  list(JOIN uc "." paket_surumu)
endif()
list(JOIN sayilar "," sayilar)

string(REPLACE "\\" "\\\\" surum "${surum}")
string(REPLACE "\"" "\\\"" surum "${surum}")
set(icerik "#define ZENTRIK_SURUM \"${surum}\"\n#define ZENTRIK_SURUM_SAYILARI ${sayilar}\n#define ZENTRIK_PAKET_SURUMU \"${paket_surumu}\"\n")
set(eski "")
if(EXISTS ${CIKTI})
  file(READ ${CIKTI} eski)
endif()
if(NOT icerik STREQUAL eski)
  file(WRITE ${CIKTI} "${icerik}")
endif()
