#include "ajan/simge.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "temel/dosya.hpp"
#include "testler/test_verisi.hpp"

namespace zentrik {
namespace {

// The 32-pixel icon is the 16-pixel one with every pixel doubled; corners are
// clear, the body takes the state's colour, the paper stays white.
TEST(YaziciSimgesi, IkiBoyuttaAyniSekil) {
    const Renk kirmizi{0xD0, 0x30, 0x20};
    const std::vector<uint32_t> kucuk = yaziciSimgesi(16, kirmizi);
    const std::vector<uint32_t> buyuk = yaziciSimgesi(32, kirmizi);
    ASSERT_EQ(kucuk.size(), 256u);
    ASSERT_EQ(buyuk.size(), 1024u);
    EXPECT_EQ(kucuk[0], 0u);
    EXPECT_EQ(kucuk[15 * 16 + 15], 0u);
    EXPECT_EQ(kucuk[5 * 16 + 1], 0xFFD03020u);
    EXPECT_EQ(kucuk[2 * 16 + 5], 0xFFFFFFFFu);
    for (size_t y = 0; y < 32; ++y) {
        for (size_t x = 0; x < 32; ++x) {
            ASSERT_EQ(buyuk[y * 32 + x], kucuk[y / 2 * 16 + x / 2]) << x << "," << y;
        }
    }
}

TEST(YaziciSimgesi, GovdeRengiDurumaGore) {
    const std::vector<uint32_t> yesil = yaziciSimgesi(16, {0x2E, 0x9E, 0x3E});
    const std::vector<uint32_t> mavi = yaziciSimgesi(16, {0x1F, 0x6F, 0xD0});
    size_t farkli = 0;
    for (size_t i = 0; i < yesil.size(); ++i) {
        if (yesil[i] != mavi[i]) {
            ++farkli;
            EXPECT_EQ(yesil[i], 0xFF2E9E3Eu) << i;
            EXPECT_EQ(mavi[i], 0xFF1F6FD0u) << i;
        }
    }
    EXPECT_GT(farkli, 50u);
}

uint32_t oku32(const std::string& s, size_t i) {
    uint32_t d = 0;
    for (size_t k = 4; k-- > 0;) d = d << 8 | static_cast<unsigned char>(s.at(i + k));
    return d;
}

// Read back as Windows reads it: the directory's entries point at bitmaps of
// twice the height, rows from the bottom, with the mask set where it is clear.
TEST(SimgeDosyasi, UcBoyutCizimVeMaske) {
    const Renk yesil{0x2E, 0x9E, 0x3E};
    const std::string ico = simgeDosyasi(yesil);
    ASSERT_EQ(ico.substr(0, 6), std::string("\0\0\1\0\3\0", 6));
    size_t toplam = 6 + 3 * 16;
    for (size_t i = 0; i < 3; ++i) {
        const size_t giris = 6 + i * 16;
        const auto boyut = static_cast<uint32_t>(16 * (i + 1));
        EXPECT_EQ(static_cast<unsigned char>(ico[giris]), boyut);
        EXPECT_EQ(oku32(ico, giris + 4), 32u << 16 | 1u);
        const uint32_t uzunluk = oku32(ico, giris + 8);
        const uint32_t konum = oku32(ico, giris + 12);
        EXPECT_EQ(konum, toplam);
        toplam += uzunluk;
        EXPECT_EQ(oku32(ico, konum + 4), boyut);
        EXPECT_EQ(oku32(ico, konum + 8), 2 * boyut);
        const std::vector<uint32_t> p = yaziciSimgesi(static_cast<int>(boyut), yesil);
        const size_t resim = konum + 40;
        const size_t maske = resim + boyut * boyut * 4;
        const size_t maskeSatiri = (boyut + 31) / 32 * 4;
        EXPECT_EQ(uzunluk, 40 + boyut * boyut * 4 + maskeSatiri * boyut);
        for (size_t y = 0; y < boyut; ++y) {
            for (size_t x = 0; x < boyut; ++x) {
                const size_t alttan = boyut - 1 - y;
                ASSERT_EQ(oku32(ico, resim + (alttan * boyut + x) * 4), p[y * boyut + x]);
                const bool acik =
                    (static_cast<unsigned char>(ico[maske + alttan * maskeSatiri + x / 8]) >>
                         (7 - x % 8) &
                     1) != 0;
                ASSERT_EQ(acik, p[y * boyut + x] == 0) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(ico.size(), toplam);
}

// The installer's icon is kept in the tree (the Windows build has no way to
// run the drawing); it must be the drawing in the ready colour.
TEST(SimgeDosyasi, PaketinSimgesiGuncel) {
    DurumBilgisi hazir;
    hazir.durum = AjanDurumu::hazir;
    const std::string beklenen = simgeDosyasi(durumGorunumu(hazir).renk);
    const std::string kayitli = test::testVerisi("../../paket/zentrik-ajan.ico");
    if (dosyaOku(kayitli).value_or("") == beklenen) return;
    const std::string yeni = std::filesystem::absolute("zentrik-ajan.ico").string();
    ASSERT_FALSE(dosyaYaz(yeni, beklenen));
    ADD_FAILURE() << "paket/zentrik-ajan.ico cizimle ayni degil; yenisi: " << yeni;
}

}  // namespace
}  // namespace zentrik
