#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <optional>
#include <thread>

#include "temel/dosya.hpp"
#include "temel/winapi_windows.hpp"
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

// Another program holds the old file open without sharing its removal, as
// an antivirus scanning it does: for a moment the rename waits it out, for
// good it fails and leaves the old content and no leftover.
TEST(DosyaWindows, DegistirmeSilmeyePaylasilmayanDosyayiBekler) {
    using namespace std::chrono_literals;
    struct Durum {
        std::optional<std::chrono::milliseconds> birakma;  // nothing: held until the end
        const char* kalan;
        bool hata;
    };
    for (const Durum& d : {Durum{300ms, "yeni", false}, Durum{std::nullopt, "eski", true}}) {
        test::GeciciDizin dizin;
        const std::string yol = dizin.yol("defter.json");
        ASSERT_FALSE(dosyaYaz(yol, "eski"));
        const HANDLE tutan =
            CreateFileW(genis(yol).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(tutan, INVALID_HANDLE_VALUE);
        std::thread birakan([&] {
            if (!d.birakma) return;
            std::this_thread::sleep_for(*d.birakma);
            CloseHandle(tutan);
        });
        const Hata h = dosyaDegistir(yol, "yeni");
        birakan.join();
        if (!d.birakma) CloseHandle(tutan);
        if (!d.hata) {
            EXPECT_FALSE(h) << h.metin();
        } else {
            // Wine's text for the code, or Windows'.
            const std::string onEk = "rename " + yol + ".gecici " + yol + ": ";
            EXPECT_TRUE(h.metin() == onEk + "Access denied." ||
                        h.metin() == onEk + "Access is denied.")
                << h.metin();
        }
        EXPECT_EQ(dosyaOku(yol).value(), d.kalan);
        EXPECT_FALSE(test::var(yol + ".gecici"));
    }
}

}  // namespace
}  // namespace zentrik
