# Builds the installer with wixl; run with cmake -P by the Windows build and
# by scripts/surum (which gives it the signed program):
#   BASLIK  the version header the build writes (zentrik_surum.h)
#   EXE     zentrik-ajan.exe to put in the package
#   EYLEM   the installer's action DLL
#   CIKTI   the .msi to write
file(STRINGS ${BASLIK} surum_satiri REGEX "^#define ZENTRIK_SURUM ")
file(STRINGS ${BASLIK} paket_satiri REGEX "^#define ZENTRIK_PAKET_SURUMU ")
string(REGEX REPLACE "^#define ZENTRIK_SURUM \"(.*)\"$" "\\1" surum "${surum_satiri}")
string(REGEX REPLACE "^#define ZENTRIK_PAKET_SURUMU \"(.*)\"$" "\\1" paket_surumu "${paket_satiri}")
# The product's name from its one place in the sources.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../temel/urun.hpp urun_satiri REGEX "^#define ZENTRIK_URUN_ADI ")
string(REGEX REPLACE "^#define ZENTRIK_URUN_ADI \"(.*)\"$" "\\1" urun_adi "${urun_satiri}")
string(REPLACE "." ";" sayilar ${paket_surumu})
list(GET sayilar 0 ana)
list(GET sayilar 1 ara)
list(GET sayilar 2 yapi)
if(ana GREATER 255 OR ara GREATER 255 OR yapi GREATER 65535)
  message(FATAL_ERROR "paket surumu ${paket_surumu} Windows Installer sinirlarini asiyor (255.255.65535)")
endif()

# wixl takes the files' paths relative to the .wxs file only.
set(wxs ${CMAKE_CURRENT_LIST_DIR}/zentrik-ajan.wxs)
foreach(ad EXE EYLEM)
  get_filename_component(tam ${${ad}} ABSOLUTE)
  file(RELATIVE_PATH goreli_${ad} ${CMAKE_CURRENT_LIST_DIR} ${tam})
endforeach()
execute_process(
  COMMAND wixl -a x64 -D UrunAdi=${urun_adi} -D PaketSurumu=${paket_surumu} -D Surum=${surum}
          -D Exe=${goreli_EXE} -D Eylem=${goreli_EYLEM} -D Simge=zentrik-ajan.ico
          -o ${CIKTI} ${wxs}
  RESULT_VARIABLE sonuc OUTPUT_VARIABLE cikti ERROR_VARIABLE cikti)
if(NOT sonuc EQUAL 0 OR NOT EXISTS ${CIKTI})
  message(FATAL_ERROR "wixl ${CIKTI} yapamadi:\n${cikti}")
endif()
# wixl writes a rollback action as an immediate one: the type is set here
# (a DLL in the Binary table, 1, run from the script, 0x400, only when the
# installation is rolled back, 0x100, its outcome ignored, 0x40).
execute_process(
  COMMAND msibuild ${CIKTI} -q
          "UPDATE `CustomAction` SET `Type` = 1345 WHERE `Action` = 'AjaniYenidenBaslat'"
  RESULT_VARIABLE sonuc OUTPUT_VARIABLE cikti ERROR_VARIABLE cikti)
if(NOT sonuc EQUAL 0)
  message(FATAL_ERROR "msibuild ${CIKTI} duzeltemedi:\n${cikti}")
endif()
