/*
 * Runs the path helpers and file operations against a temporary directory on whichever platform is
 * built. Contents are read back through dosyaOku after each change, so writing and reading are
 * checked together. Missing files and folders are recognised by errDosyaYok in the error chain and
 * not by their text, which differs between systems. An Hata or a result is tested as a condition:
 * a true Hata is a failure, a true Sonuc a success.
 */
#include "temel/dosya.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "testler/gecici_dizin.hpp"

namespace zentrik {
namespace {

TEST(Dosya, YolBirlestirmeTemizler) {
    const std::string ayrac(1, std::filesystem::path::preferred_separator);
    // Expected paths are written with "/" and converted to the platform's separator before
    // comparing.
    const auto yerel = [&](std::string s) {
        for (char& c : s) {
            if (c == '/') c = ayrac[0];
        }
        return s;
    };
    EXPECT_EQ(yolBirlestir("/tmp/ayar/", "ajan.json"), yerel("/tmp/ayar/ajan.json"));
    EXPECT_EQ(yolBirlestir("/tmp//ayar//", "ajan.json"), yerel("/tmp/ayar/ajan.json"));
    // "x/.." cancels out and "." disappears by text alone, so none of these directories has to
    // exist.
    EXPECT_EQ(yolBirlestir("/tmp/./x/../ayar", "ajan.json"), yerel("/tmp/ayar/ajan.json"));
    EXPECT_EQ(yolBirlestir("goreli", "ajan.json"), yerel("goreli/ajan.json"));
    EXPECT_EQ(yolBirlestir("", "ajan.json"), "ajan.json");
    EXPECT_EQ(yolBirlestir("/ev/kişi", ".zentrik"), yerel("/ev/kişi/.zentrik"));
    EXPECT_EQ(ustDizin("/tmp/ayar/ajan.json"), yerel("/tmp/ayar"));
    EXPECT_EQ(ustDizin("ajan.json"), ".");
}

TEST(Dosya, YazOkuSil) {
    test::GeciciDizin d;
    const std::string dizin = yolBirlestir(d.yol(), "a/b/c");
    ASSERT_FALSE(dizinleriOlustur(dizin));
    // A second call on the same path succeeds, because an existing directory is no error.
    EXPECT_FALSE(dizinleriOlustur(dizin));
    const std::string yol = yolBirlestir(dizin, "f.txt");

    const Sonuc<std::string> yok = dosyaOku(yol);
    ASSERT_FALSE(yok);
    EXPECT_TRUE(yok.error().iceriyor(errDosyaYok));
    EXPECT_TRUE(dosyaSil(yol).iceriyor(errDosyaYok));
    EXPECT_TRUE(dosyaBoyutu(yol).error().iceriyor(errDosyaYok));

    ASSERT_FALSE(dosyaYaz(yol, "uzun bir icerik\n"));
    // The shorter content must replace the longer one completely. The explicit length 6 keeps the
    // zero byte in the middle, which a plain literal would end at.
    ASSERT_FALSE(dosyaYaz(yol, std::string("kisa\0x", 6)));
    EXPECT_EQ(dosyaOku(yol).value(), std::string("kisa\0x", 6));
    EXPECT_EQ(dosyaBoyutu(yol).value(), 6);
    ASSERT_FALSE(dosyaKes(yol, 2));
    EXPECT_EQ(dosyaOku(yol).value(), "ki");
    ASSERT_FALSE(dosyaSil(yol));
    EXPECT_FALSE(std::filesystem::exists(yol));
}

// A directory cannot be read as a file, yet it exists, so the error must not carry the
// missing-file sentinel. A regular file blocks directory creation both at its own path and as a
// parent.
TEST(Dosya, DizinOkunamazVeDosyaDizinYapilamaz) {
    test::GeciciDizin d;
    const Sonuc<std::string> okuma = dosyaOku(d.yol());
    ASSERT_FALSE(okuma);
    EXPECT_FALSE(okuma.error().iceriyor(errDosyaYok));

    const std::string dosya = d.yol("dosya");
    ASSERT_FALSE(dosyaYaz(dosya, "x"));
    EXPECT_TRUE(dizinleriOlustur(dosya));
    EXPECT_TRUE(dizinleriOlustur(yolBirlestir(dosya, "alt")));
}

TEST(Dosya, AcikDosyaninDortIslemi) {
    test::GeciciDizin d;
    const std::string yol = d.yol("log");
    ASSERT_FALSE(dosyaYaz(yol, "0123456789"));
    auto f = yazmayaAc(yol);
    ASSERT_TRUE(f);
    Dosya& dosya = **f;
    // Seeking 0 bytes from the end gives the size, 10, and leaves the position there, so the write
    // appends.
    EXPECT_EQ(dosya.Seek(0, Nereden::son).value(), 10);
    const YazmaSonucu y = dosya.Write("ab");
    EXPECT_EQ(y.yazilan, 2u);
    EXPECT_FALSE(y.hata);
    EXPECT_EQ(dosyaOku(yol).value(), "0123456789ab");
    ASSERT_FALSE(dosya.Truncate(0));
    // Truncate does not move the position, which is still 12 here; without this seek the next
    // write would leave a gap of zero bytes before it.
    EXPECT_EQ(dosya.Seek(0, Nereden::bas).value(), 0);
    EXPECT_EQ(dosya.Write("yeni").yazilan, 4u);
    // The four written bytes put the position at 4, and one back from there is 3.
    EXPECT_EQ(dosya.Seek(-1, Nereden::simdiki).value(), 3);
    EXPECT_FALSE(dosya.Close());
    // Closing twice reports an error the second time.
    EXPECT_TRUE(dosya.Close());
    EXPECT_EQ(dosyaOku(yol).value(), "yeni");

    // Opening neither empties nor appends: the position starts at 0.
    auto g = yazmayaAc(yol);
    ASSERT_TRUE(g);
    EXPECT_FALSE((*g)->Write("Y").hata);
    EXPECT_FALSE((*g)->Close());
    EXPECT_EQ(dosyaOku(yol).value(), "Yeni");
}

// The replacement is shorter than the old text, so leftover bytes would show. Success and a failed
// rename must both end without the ".gecici" file.
TEST(Dosya, DegistirmeIcerigiBirdenYeniler) {
    test::GeciciDizin d;
    const std::string yol = d.yol("durum.json");
    ASSERT_FALSE(dosyaYaz(yol, "eski ve daha uzun icerik"));
    ASSERT_FALSE(dosyaDegistir(yol, "yeni"));
    EXPECT_EQ(dosyaOku(yol).value(), "yeni");
    EXPECT_FALSE(std::filesystem::exists(yol + ".gecici"));

    // A folder where the file should be: the rename fails, its leftover goes,
    // the folder stays.
    const std::string dizin = d.yol("dizin");
    ASSERT_FALSE(dizinleriOlustur(dizin));
    EXPECT_TRUE(dosyaDegistir(dizin, "x"));
    EXPECT_FALSE(std::filesystem::exists(dizin + ".gecici"));
    EXPECT_TRUE(std::filesystem::is_directory(dizin));

    // The temporary file cannot be created in a missing folder either, so the sentinel comes from
    // the very first step.
    EXPECT_TRUE(dosyaDegistir(d.yol("yok/durum.json"), "x").iceriyor(errDosyaYok));
}

TEST(Dosya, EklemeSonaYazarTasimaYerindekiniDegistirir) {
    test::GeciciDizin d;
    const std::string yol = d.yol("defter");
    // The first pass creates the file and the later ones append to it, with both durability levels
    // giving the same content.
    for (const Kalicilik k : {Kalicilik::diskte, Kalicilik::sistemde, Kalicilik::diskte}) {
        ASSERT_FALSE(dosyayaEkle(yol, "satir\n", k));
    }
    EXPECT_EQ(dosyaOku(yol).value(), "satir\nsatir\nsatir\n");

    const std::string kenar = d.yol("defter.bozuk");
    ASSERT_FALSE(dosyaYaz(kenar, "eski"));
    // Moving replaces the old target and leaves nothing at the source, so moving once more fails
    // as missing.
    ASSERT_FALSE(dosyaTasi(yol, kenar));
    EXPECT_EQ(dosyaOku(kenar).value(), "satir\nsatir\nsatir\n");
    EXPECT_TRUE(dosyaOku(yol).error().iceriyor(errDosyaYok));
    EXPECT_TRUE(dosyaTasi(yol, kenar).iceriyor(errDosyaYok));

    // A folder where the file should be takes nothing.
    const std::string dizin = d.yol("dizin");
    ASSERT_FALSE(dizinleriOlustur(dizin));
    EXPECT_TRUE(dosyayaEkle(dizin, "x", Kalicilik::diskte));
    EXPECT_TRUE(dosyayaEkle(d.yol("yok/defter"), "x", Kalicilik::diskte).iceriyor(errDosyaYok));
}

// Opening creates a missing file but not its missing folder.
TEST(Dosya, OlmayanDizindeAcilamaz) {
    test::GeciciDizin d;
    const auto f = yazmayaAc(d.yol("yok/log"));
    ASSERT_FALSE(f);
    EXPECT_TRUE(f.error().iceriyor(errDosyaYok));
}

}  // namespace
}  // namespace zentrik
