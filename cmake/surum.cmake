# Run with cmake -P at every build: writes the version the agent reports into
# CIKTI, touching the file only when the value changed, so a new commit
# rebuilds one source file and an unchanged tree rebuilds nothing.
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

string(REPLACE "\\" "\\\\" surum "${surum}")
string(REPLACE "\"" "\\\"" surum "${surum}")
set(icerik "#define ZENTRIK_SURUM \"${surum}\"\n")
set(eski "")
if(EXISTS ${CIKTI})
  file(READ ${CIKTI} eski)
endif()
if(NOT icerik STREQUAL eski)
  file(WRITE ${CIKTI} "${icerik}")
endif()
