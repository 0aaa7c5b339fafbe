#include "ajan/escpos_durum.hpp"

#include <gtest/gtest.h>

namespace zentrik {
namespace {

TEST(EscposDurumu, DortCevaptanSozcuk) {
    struct Durum {
        const char* ne;
        EscposDurumBaytlari baytlar;
        EscposDurumu beklenen;
        const char* metin;
    };
    using D = YaziciDurumu;
    const Durum durumlar[] = {
        {"hazir", {0x12, 0x12, 0x12, 0x12}, {D::hazir, "", false}, "hazir"},
        {"cekmece ve besleme tusu hazirligi bozmaz",
         {0x56, 0x12, 0x12, 0x12},
         {D::hazir, "", false},
         "hazir"},
        {"kagit bitti", {0x1a, 0x32, 0x12, 0x72}, {D::kagitYok, "", false}, "kagit-yok"},
        {"kagit bitti, sensor yalniz",
         {0x1a, 0x32, 0x12, 0x7e},
         {D::kagitYok, "", true},
         "kagit-yok"},
        {"kagidi yalnizca sensor soyler",
         {0x12, 0x12, 0x12, 0x72},
         {D::kagitYok, "", false},
         "kagit-yok"},
        {"kagit biterken kapak da acik",
         {0x1a, 0x36, 0x12, 0x72},
         {D::kagitYok, "", false},
         "kagit-yok"},
        {"kapak acik",
         {0x1a, 0x16, 0x12, 0x12},
         {D::hata, "kapak acik", false},
         "hata (kapak acik)"},
        {"kesici",
         {0x1a, 0x52, 0x1a, 0x12},
         {D::hata, "kesici hatasi", false},
         "hata (kesici hatasi)"},
        {"kurtarilamaz",
         {0x1a, 0x52, 0x32, 0x12},
         {D::hata, "kurtarilamaz hata", false},
         "hata (kurtarilamaz hata)"},
        {"mekanik",
         {0x1a, 0x52, 0x16, 0x12},
         {D::hata, "mekanik hata", false},
         "hata (mekanik hata)"},
        {"nedeni soylenmeyen hata", {0x1a, 0x52, 0x12, 0x12}, {D::hata, "", false}, "hata"},
        {"kafa isindi, kendiliginden duzelir",
         {0x1a, 0x52, 0x52, 0x12},
         {D::cevrimdisi, "gecici hata", false},
         "cevrimdisi (gecici hata)"},
        {"tusla kagit besleniyor",
         {0x1a, 0x1a, 0x12, 0x12},
         {D::cevrimdisi, "kagit besleniyor", false},
         "cevrimdisi (kagit besleniyor)"},
        {"baska nedenle cevrimdisi",
         {0x1a, 0x12, 0x12, 0x12},
         {D::cevrimdisi, "", false},
         "cevrimdisi"},
        {"cevrimici olmayi bekliyor",
         {0x32, 0x12, 0x12, 0x12},
         {D::cevrimdisi, "", false},
         "cevrimdisi"},
        {"kagit azaldi: hala hazir", {0x12, 0x12, 0x12, 0x1e}, {D::hazir, "", true}, "hazir"},
        {"kagit azaldi ve kapak acik",
         {0x1a, 0x16, 0x12, 0x1e},
         {D::hata, "kapak acik", true},
         "hata (kapak acik)"},
    };
    for (const Durum& d : durumlar) {
        const EscposDurumu s = escposDurumu(d.baytlar);
        EXPECT_EQ(s, d.beklenen) << d.ne;
        EXPECT_EQ(escposDurumMetni(s), d.metin) << d.ne;
    }
}

}  // namespace
}  // namespace zentrik
