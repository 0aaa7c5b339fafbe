/*
 * Checks that draws repeat for a seed and follow their rates, and that rate lists are parsed or
 * refused with the exact message. The selector tests build their rates directly, without going
 * through oranlariOku.
 */
#include "temel/oran_secici.hpp"

#include <gtest/gtest.h>

namespace zentrik {
namespace {

// Takes the selector by value, so a caller's own generator would not advance.
std::vector<size_t> cek(OranSecici s, int adet) {
    std::vector<size_t> cekilenler;
    for (int i = 0; i < adet; ++i) cekilenler.push_back(s.sec());
    return cekilenler;
}

TEST(OranSecici, AyniTohumAyniSira) {
    const std::vector<double> oranlar = {0.2, 0.3};
    EXPECT_EQ(cek(OranSecici(oranlar, 7), 200), cek(OranSecici(oranlar, 7), 200));
    EXPECT_NE(cek(OranSecici(oranlar, 7), 200), cek(OranSecici(oranlar, 8), 200));
}

TEST(OranSecici, OranlaraUyar) {
    OranSecici s({0.1, 0.0, 0.25}, 1);
    // Four counters for three rates: index 3 counts the draws without a fault.
    std::vector<int> sayilar(4, 0);
    constexpr int adet = 100000;
    for (int i = 0; i < adet; ++i) ++sayilar[s.sec()];
    // The margin of 1000 draws is over six standard deviations even for the share 0.65.
    EXPECT_NEAR(sayilar[0], 0.10 * adet, 0.01 * adet);
    EXPECT_EQ(sayilar[1], 0);
    EXPECT_NEAR(sayilar[2], 0.25 * adet, 0.01 * adet);
    EXPECT_NEAR(sayilar[3], 0.65 * adet, 0.01 * adet);
}

TEST(OranSecici, HepsiSifirsaArizaYok) {
    EXPECT_EQ(cek(OranSecici({0.0, 0.0}, 3), 50), std::vector<size_t>(50, 2));
}

TEST(OranlariOku, GecerliListe) {
    auto o = oranlariOku("b=0.5,a=0.125", {"a", "b", "c"});
    ASSERT_TRUE(o) << o.error().metin();
    // 0.125 and 0.5 are exact in binary, so plain equality holds.
    EXPECT_EQ(*o, (std::vector<double>{0.125, 0.5, 0.0}));
    auto bos = oranlariOku("", {"a"});
    ASSERT_TRUE(bos);
    EXPECT_EQ(*bos, std::vector<double>{0.0});
}

TEST(OranlariOku, Hatalar) {
    const struct {
        const char* metin;
        const char* hata;
    } durumlar[] = {
        {"x=0.1", "bilinmeyen ariza \"x=0.1\""},
        {"a", "bilinmeyen ariza \"a\""},
        {"a=", "oran 0 ile 1 arasinda bir sayi olmali: \"\""},
        {"a=1.5", "oran 0 ile 1 arasinda bir sayi olmali: \"1.5\""},
        {"a=-0.1", "oran 0 ile 1 arasinda bir sayi olmali: \"-0.1\""},
        {"a=0.1x", "oran 0 ile 1 arasinda bir sayi olmali: \"0.1x\""},
        {"a=nan", "oran 0 ile 1 arasinda bir sayi olmali: \"nan\""},
        {"a=0.6,b=0.5", "oranlarin toplami 1'i asiyor: \"a=0.6,b=0.5\""},
    };
    for (const auto& d : durumlar) {
        auto o = oranlariOku(d.metin, {"a", "b"});
        // Ends the test on an unexpected success, since error() below needs a failure.
        ASSERT_FALSE(o) << d.metin;
        EXPECT_EQ(o.error().metin(), d.hata);
    }
}

}  // namespace
}  // namespace zentrik
