/*
 * Checks the lookups against variables the tests set themselves and against what the system
 * reports for this process.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "temel/ortam.hpp"
#include "testler/ortam_ayari.hpp"

namespace zentrik {
namespace {

TEST(OrtamPosix, DegiskenBosVeyaYoksaBosMetin) {
    test::OrtamAyari o;
    o.ayarla("ZENTRIK_DENEME_A", "deger")
        .ayarla("ZENTRIK_DENEME_B", "")
        .ayarla("ZENTRIK_DENEME_C", std::nullopt);
    EXPECT_EQ(ortamDegiskeni("ZENTRIK_DENEME_A"), "deger");
    EXPECT_EQ(ortamDegiskeni("ZENTRIK_DENEME_B"), "");
    EXPECT_EQ(ortamDegiskeni("ZENTRIK_DENEME_C"), "");
}

TEST(OrtamPosix, EvDizininiHomeVerirYoksaHesapKaydi) {
    test::OrtamAyari o;
    o.ayarla("HOME", "/ev/deneme");
    EXPECT_EQ(evDizini().value(), "/ev/deneme");
    // An empty HOME counts as missing, so this takes the account's entry. The account running the
    // test needs a home directory there, and one other than the path set above.
    o.ayarla("HOME", "");
    const Sonuc<std::string> hesap = evDizini();
    ASSERT_TRUE(hesap) << hesap.error().metin();
    EXPECT_FALSE(hesap->empty());
    EXPECT_NE(*hesap, "/ev/deneme");
}

TEST(OrtamPosix, MakineAdiVeCalistirilabilirYolu) {
    char ad[256] = {};
    ASSERT_EQ(::gethostname(ad, sizeof ad - 1), 0);
    EXPECT_EQ(makineAdi().value(), ad);
    const std::string yol = calistirilabilirYolu().value();
    EXPECT_EQ(yol.front(), '/');
    // Ties the test to the name of its own binary: renaming the test program makes this fail.
    EXPECT_EQ(yol.substr(yol.rfind('/') + 1), "temel_testleri");
}

}  // namespace
}  // namespace zentrik
