# Run with cmake -P at every build: writes the version the agent reports into
# CIKTI, touching the file only when the value changed, so a new commit
# rebuilds only what shows the version and an unchanged tree rebuilds nothing.
# ZENTRIK_SURUM is the text; ZENTRIK_SURUM_SAYILARI the four numbers of the
# Windows version resource, read from a version such as 1.4 or v2.0.3 (all 0
# for a revision).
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

set(sayilar 0 0 0 0)
if(surum MATCHES "^v?([0-9]+)\\.([0-9]+)(\\.([0-9]+))?(\\.([0-9]+))?")
  set(sayilar ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} 0${CMAKE_MATCH_4} 0${CMAKE_MATCH_6})
  list(TRANSFORM sayilar REPLACE "^0+([0-9])" "\\1")
endif()
list(JOIN sayilar "," sayilar)

string(REPLACE "\\" "\\\\" surum "${surum}")
string(REPLACE "\"" "\\\"" surum "${surum}")
set(icerik "#define ZENTRIK_SURUM \"${surum}\"\n#define ZENTRIK_SURUM_SAYILARI ${sayilar}\n")
set(eski "")
if(EXISTS ${CIKTI})
  file(READ ${CIKTI} eski)
endif()
if(NOT icerik STREQUAL eski)
  file(WRITE ${CIKTI} "${icerik}")
endif()
