#include <gtest/gtest.h>

#include "temel/dosya.hpp"
#include "testler/gecici_dizin.hpp"

namespace zentrik {
namespace {

// The log file stays open for the whole run: people read it meanwhile, and
// the settings next to it can still be deleted.
TEST(DosyaWindows, AcikDosyaOkunurVeSilinebilir) {
    test::GeciciDizin d;
    const std::string log = d.yol("ajan.log");
    auto f = yazmayaAc(log);
    ASSERT_TRUE(f) << f.error().metin();
    ASSERT_FALSE((*f)->Write("satir\n").hata);
    EXPECT_EQ(dosyaOku(log).value(), "satir\n");
    ASSERT_FALSE(dosyaYaz(log, "baska\n"));
    EXPECT_FALSE((*f)->Close());
    EXPECT_EQ(dosyaOku(log).value(), "baska\n");

    auto g = yazmayaAc(log);
    ASSERT_TRUE(g);
    EXPECT_FALSE(dosyaSil(log));
    EXPECT_FALSE((*g)->Close());
}

TEST(DosyaWindows, TurkceHarfliYollar) {
    test::GeciciDizin d;
    const std::string dizin = yolBirlestir(d.yol(), "Çağrı\\Şule");
    ASSERT_FALSE(dizinleriOlustur(dizin));
    const std::string yol = yolBirlestir(dizin, "ayar-ığüşöç.json");
    ASSERT_FALSE(dosyaYaz(yol, "{}\n"));
    EXPECT_EQ(dosyaOku(yol).value(), "{}\n");
    EXPECT_EQ(dosyaBoyutu(yol).value(), 3);
}

TEST(DosyaWindows, HataMetniIslemYolVeSistemMetni) {
    test::GeciciDizin d;
    const std::string yol = d.yol("yok.json");
    const auto okuma = dosyaOku(yol);
    ASSERT_FALSE(okuma);
    EXPECT_TRUE(okuma.error().iceriyor(errDosyaYok));
    EXPECT_TRUE(okuma.error().metin() == "open " + yol + ": File not found." ||
                okuma.error().metin() ==
                    "open " + yol + ": The system cannot find the file specified.")
        << okuma.error().metin();
}

}  // namespace
}  // namespace zentrik
