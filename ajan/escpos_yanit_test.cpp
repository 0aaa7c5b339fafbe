#include "ajan/escpos_yanit.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zentrik {
namespace {

using Tur = EscposYanit::Tur;

EscposYanit durum(uint8_t b) { return {Tur::durum, b, {}}; }
EscposYanit onay(const char (&k)[5]) { return {Tur::onay, 0, {k[0], k[1], k[2], k[3]}}; }

std::vector<EscposYanit> parcaParcaOku(std::string_view akis, size_t parca) {
    EscposYanitOkuyucu o;
    std::vector<EscposYanit> hepsi;
    for (size_t i = 0; i < akis.size(); i += parca) {
        for (const EscposYanit& y : o.ekle(akis.substr(i, parca))) hepsi.push_back(y);
    }
    return hepsi;
}

TEST(EscposYanitOkuyucu, AkistakiCevaplar) {
    struct Durum {
        const char* ne;
        std::string akis;
        std::vector<EscposYanit> beklenen;
    };
    const std::vector<Durum> durumlar = {
        {"hazir bir yazici", "\x12", {durum(0x12)}},
        {"kagitsiz yazicinin dort cevabi",
         "\x1a\x32\x12\x72",
         {durum(0x1a), durum(0x32), durum(0x12), durum(0x72)}},
        {"kalip disi baytlar atlanir",
         std::string("\x00\x13\x92\x10\x04\x01\xff\x16", 8),
         {durum(0x16)}},
        {"otomatik durum raporu (0xx1xx00 ile baslar) cevap sayilmaz",
         std::string("\x14\x00\x00\x0f", 4),
         {}},
        {"onay",
         std::string("\x37\x22"
                     "abcd\x00",
                     7),
         {onay("abcd")}},
        {"kimligi durum baytina benzeyen onay",
         std::string("\x37\x22"
                     "26:>\x00",
                     7),
         {onay("26:>")}},
        {"gec gelen onay ve arkasindan durum",
         std::string("\x37\x22"
                     "wxyz\x00\x1a",
                     8),
         {onay("wxyz"), durum(0x1a)}},
        {"kisa kalan onay blogu atlanir, sonrasi okunur",
         std::string("\x37\x22"
                     "ab\x00\x12",
                     6),
         {durum(0x12)}},
        {"baska bir blogun icindekiler cevap degildir",
         std::string("\x37\x21"
                     "x\x12y\x00\x16",
                     7),
         {durum(0x16)}},
        {"NUL'u kaybolan blok akisi yutmaz",
         "\x37" + std::string(79, '\x12') + "\x1a",
         {durum(0x1a)}},
    };
    for (const Durum& d : durumlar) {
        for (size_t parca : {d.akis.size() + 1, size_t{1}, size_t{2}, size_t{3}}) {
            EXPECT_EQ(parcaParcaOku(d.akis, parca), d.beklenen) << d.ne << ", parca " << parca;
        }
    }
}

TEST(EscposYanitOkuyucu, Sorgular) {
    EXPECT_EQ(durumSorgusu(4), std::string("\x10\x04\x04", 3));
    EXPECT_EQ(onaySorgusu({'Z', 'e', ' ', '~'}),
              std::string("\x1d\x28\x48\x06\x00\x30\x30Ze ~", 11));
}

TEST(EscposYanitOkuyucu, DurumBaytiKalibi) {
    int kalibaUyan = 0;
    for (int b = 0; b < 256; ++b) {
        const bool uyar = durumBaytiMi(static_cast<uint8_t>(b));
        const bool beklenen =
            (b & 0x01) == 0 && (b & 0x02) != 0 && (b & 0x10) != 0 && (b & 0x80) == 0;
        EXPECT_EQ(uyar, beklenen) << b;
        kalibaUyan += uyar;
    }
    EXPECT_EQ(kalibaUyan, 16);
}

}  // namespace
}  // namespace zentrik
