/*
 * Checks the home-directory side of the settings store, with HOME inside a temporary folder: the
 * dotted directory names, the take-over from .harvolden and the file modes. A Hata tests true when
 * there is an error and a Sonuc when there is a value, so ASSERT_FALSE on a write expects success.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "ajan/ayar.hpp"
#include "temel/dosya.hpp"
#include "testler/dosya_kipi_posix.hpp"
#include "testler/gecici_dizin.hpp"
#include "testler/ortam_ayari.hpp"

namespace zentrik {
namespace {

using test::kip;

class AyarPosix : public ::testing::Test {
  protected:
    test::GeciciDizin d;
    test::OrtamAyari ortam;
    void SetUp() override {
        ortam.ayarla("ZENTRIK_AYAR_DIZINI", std::nullopt)
            .ayarla("HARVOLDEN_AYAR_DIZINI", std::nullopt)
            .ayarla("LOCALAPPDATA", std::nullopt)
            .ayarla("HOME", d.yol("ev"));
    }
};

TEST_F(AyarPosix, EvDizinindekiNoktaliDizinler) {
    EXPECT_EQ(ayarDizini().value(), d.yol("ev/.zentrik"));
    EXPECT_EQ(eskiAyarDizini().value(), d.yol("ev/.harvolden"));
    // Set but empty must act like unset and still lead to the home directory.
    ortam.ayarla("LOCALAPPDATA", "");
    EXPECT_EQ(ayarYolu().value(), d.yol("ev/.zentrik/ajan.json"));
}

TEST_F(AyarPosix, DevralmaEvDizinindeCalisir) {
    ASSERT_FALSE(dizinleriOlustur(d.yol("ev/.harvolden")));
    ASSERT_FALSE(dosyaYaz(d.yol("ev/.harvolden/ajan.json"), R"({"sunucu":"s","belirtec":"b"})"));
    // With a zero umask the modes checked below are the ones the code asks for, not ones narrowed
    // by the environment.
    const mode_t eski = ::umask(0);
    const Sonuc<Ayar> a = ayarOku();
    ::umask(eski);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Sunucu, "s");
    EXPECT_EQ(kip(d.yol("ev/.zentrik")), 0700u);
    EXPECT_EQ(kip(d.yol("ev/.zentrik/ajan.json")), 0600u);
}

TEST_F(AyarPosix, YenidenYazmaDosyaKipiniKorur) {
    const mode_t eski = ::umask(0);
    ASSERT_FALSE(ayarYaz("s", "b", ""));
    ::umask(eski);
    const std::string yol = d.yol("ev/.zentrik/ajan.json");
    EXPECT_EQ(kip(yol), 0600u);
    // 0640 differs from the 0600 of a new file, so finding it again shows that a rewrite keeps an
    // existing mode.
    ASSERT_EQ(::chmod(yol.c_str(), 0640), 0);
    ASSERT_FALSE(ayarYaz("s2", "b2", "i"));
    EXPECT_EQ(kip(yol), 0640u);
}

TEST_F(AyarPosix, KopyaYazilamazsaDegerlerYineKullanilir) {
    const std::string eski = d.yol("ev/.harvolden/ajan.json");
    ASSERT_FALSE(dizinleriOlustur(d.yol("ev/.harvolden")));
    ASSERT_FALSE(dosyaYaz(eski, R"({"sunucu":"s","belirtec":"b"})"));
    // A dangling link: the file reads as missing, yet the directory cannot be made.
    ASSERT_EQ(::symlink(d.yol("yok").c_str(), d.yol("ev/.zentrik").c_str()), 0);
    // Confirms that writing fails here, so the copy step inside ayarOku meets the same failure.
    ASSERT_TRUE(ayarYaz("x", "y", ""));
    const Sonuc<Ayar> a = ayarOku();
    ASSERT_TRUE(a) << a.error().metin();
    EXPECT_EQ(a->Belirtec, "b");
    EXPECT_EQ(dosyaOku(eski).value(), R"({"sunucu":"s","belirtec":"b"})");
}

}  // namespace
}  // namespace zentrik
