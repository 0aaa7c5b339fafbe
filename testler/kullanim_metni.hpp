// The agent's usage listing as -h prints it: the run sequence's tests and the
// end-to-end test of the Windows program check the same text.
#pragma once

namespace zentrik::test {

inline constexpr const char* kKullanim =
    "Usage of zentrik-ajan:\n"
    "  -bekle int\n"
    "    \tUzun yoklama suresi (saniye) (default 25)\n"
    "  -durdur\n"
    "    \tCalisan ajani durdur (elindeki is bitince)\n"
    "  -kod string\n"
    "    \tEslestirme kodu (ilk kurulum)\n"
    "  -kur\n"
    "    \tYalnizca eslestir ve cik (kurulum paketi)\n"
    "  -sessiz\n"
    "    \tKonsol penceresini gizle (otomatik baslangic)\n"
    "  -sunucu string\n"
    "    \tSunucu adresi (derlemedeki degeri ezer)\n"
    "  -yazici-bildirim-dk int\n"
    "    \tYazici listesi bildirim araligi (dakika) (default 5)\n";

}  // namespace zentrik::test
