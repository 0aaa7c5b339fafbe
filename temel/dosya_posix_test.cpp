/*
 * Checks what is particular to POSIX: the permission bits of new and rewritten files, and error
 * texts built from the operation, the path and the system's reason.
 */
#include <gtest/gtest.h>

#include "temel/dosya.hpp"
#include "testler/dosya_kipi_posix.hpp"
#include "testler/gecici_dizin.hpp"

namespace zentrik {
namespace {

using test::kip;

TEST(DosyaPosix, YeniDizinler0700YeniDosyalar0600) {
    test::GeciciDizin d;
    // With the umask cleared, the bits on disk are exactly those the code asked for.
    const mode_t eski = ::umask(0);
    ASSERT_FALSE(dizinleriOlustur(d.yol("a/b")));
    ASSERT_FALSE(dosyaYaz(d.yol("a/b/f"), "x"));
    ASSERT_FALSE(dosyaDegistir(d.yol("a/b/d"), "x"));
    auto g = yazmayaAc(d.yol("a/g"));
    const Hata ekleme = dosyayaEkle(d.yol("a/e"), "x", Kalicilik::diskte);
    ::umask(eski);
    ASSERT_FALSE(ekleme);
    ASSERT_TRUE(g);
    EXPECT_EQ(kip(d.yol("a")), 0700u);
    EXPECT_EQ(kip(d.yol("a/b")), 0700u);
    EXPECT_EQ(kip(d.yol("a/b/f")), 0600u);
    EXPECT_EQ(kip(d.yol("a/b/d")), 0600u);
    EXPECT_EQ(kip(d.yol("a/g")), 0600u);
    EXPECT_EQ(kip(d.yol("a/e")), 0600u);
}

// The mode passed to open counts only at creation, so rewriting an existing file leaves its 0640
// alone.
TEST(DosyaPosix, YenidenYazmaKipiKorur) {
    test::GeciciDizin d;
    const std::string yol = d.yol("f");
    ASSERT_FALSE(dosyaYaz(yol, "x"));
    ASSERT_EQ(::chmod(yol.c_str(), 0640), 0);
    ASSERT_FALSE(dosyaYaz(yol, "yy"));
    EXPECT_EQ(kip(yol), 0640u);
}

TEST(DosyaPosix, HataMetniIslemYolVeNeden) {
    test::GeciciDizin d;
    const std::string yol = d.yol("yok");
    EXPECT_EQ(dosyaOku(yol).error().metin(), "open " + yol + ": no such file or directory");
    // A directory in the target's place lets the temporary file be written and makes the rename
    // fail, so the text names both paths.
    ASSERT_EQ(::mkdir(yol.c_str(), 0700), 0);
    EXPECT_EQ(dosyaDegistir(yol, "x").metin(),
              "rename " + yol + ".gecici " + yol + ": is a directory");
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const std::string kilitli = d.yol("kilitli");
    ASSERT_FALSE(dosyaYaz(kilitli, "x"));
    ASSERT_EQ(::chmod(kilitli.c_str(), 0), 0);
    const Sonuc<std::string> okuma = dosyaOku(kilitli);
    ASSERT_FALSE(okuma);
    EXPECT_EQ(okuma.error().metin(), "open " + kilitli + ": permission denied");
    // Refused access must not look like a missing file to callers that test for the sentinel.
    EXPECT_FALSE(okuma.error().iceriyor(errDosyaYok));
}

}  // namespace
}  // namespace zentrik
