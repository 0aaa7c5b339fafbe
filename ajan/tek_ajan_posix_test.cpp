#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <variant>

#include "ajan/tek_ajan.hpp"
#include "temel/dosya.hpp"
#include "testler/dosya_kipi_posix.hpp"
#include "testler/gecici_dizin.hpp"
#include "testler/kilit_tutan_surec_posix.hpp"

namespace zentrik {
namespace {

using namespace std::chrono_literals;
using test::kip;

class TekAjan : public ::testing::Test {
  protected:
    test::GeciciDizin d;
    std::string dizin = d.yol("ayar/alt");
    std::string kilitDosyasi = dizin + "/ajan.kilit";
    std::string pid = std::to_string(::getpid());
};

TEST_F(TekAjan, KilitKlasoruAcarNumarasiniYazarIkinciBaslangicSahibiniGorur) {
    Sonuc<std::variant<AjanKilidi, CalisanAjan>> ilk = ajanKilidiAl(dizin);
    ASSERT_TRUE(ilk) << ilk.error().metin();
    ASSERT_TRUE(std::holds_alternative<AjanKilidi>(*ilk));
    EXPECT_EQ(dosyaOku(kilitDosyasi).value(), pid + "\n");
    EXPECT_EQ(kip(dizin), 0700u);
    EXPECT_EQ(kip(kilitDosyasi), 0600u);

    // Another open of the file, as another process has: refused, with the holder named.
    const auto ikinci = ajanKilidiAl(dizin);
    ASSERT_TRUE(ikinci) << ikinci.error().metin();
    ASSERT_TRUE(std::holds_alternative<CalisanAjan>(*ikinci));
    EXPECT_EQ(std::get<CalisanAjan>(*ikinci).pid, static_cast<uint64_t>(::getpid()));

    // Let go: the next start takes it, over an id that was longer than its own.
    ilk = CalisanAjan{};
    ASSERT_FALSE(dosyaYaz(kilitDosyasi, "12345678901234\n"));
    const auto ucuncu = ajanKilidiAl(dizin);
    ASSERT_TRUE(ucuncu) << ucuncu.error().metin();
    EXPECT_TRUE(std::holds_alternative<AjanKilidi>(*ucuncu));
    EXPECT_EQ(dosyaOku(kilitDosyasi).value(), pid + "\n");
}

TEST_F(TekAjan, OldurulenAjaninKilidiSonrakiBaslangicaKalmaz) {
    test::KilitTutanSurec oteki(dizin, false);
    ASSERT_TRUE(oteki.hazir());
    const auto tutulan = ajanKilidiAl(dizin);
    ASSERT_TRUE(tutulan) << tutulan.error().metin();
    ASSERT_TRUE(std::holds_alternative<CalisanAjan>(*tutulan));
    EXPECT_EQ(std::get<CalisanAjan>(*tutulan).pid, static_cast<uint64_t>(oteki.pid()));

    ASSERT_EQ(::kill(oteki.pid(), SIGKILL), 0);
    EXPECT_EQ(oteki.bitisiBekle(), SIGKILL);
    const auto sonraki = ajanKilidiAl(dizin);
    ASSERT_TRUE(sonraki) << sonraki.error().metin();
    EXPECT_TRUE(std::holds_alternative<AjanKilidi>(*sonraki));
    EXPECT_EQ(dosyaOku(kilitDosyasi).value(), pid + "\n");
}

// A lock whose file names no process: a signal to id 0 or below would reach
// a whole process group, so nothing is sent.
TEST_F(TekAjan, NumarasizKilittekiAjanaSinyalGitmez) {
    for (const char* icerik : {"0\n", "-1\n"}) {
        ASSERT_FALSE(dizinleriOlustur(dizin));
        ASSERT_FALSE(dosyaYaz(kilitDosyasi, icerik));
        const int fd = ::open(kilitDosyasi.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        const Sonuc<Durdurma> durdurma = ajaniDurdur(dizin, 1s);
        ::close(fd);
        ASSERT_FALSE(durdurma) << icerik;
        EXPECT_EQ(durdurma.error().metin(), "ajan kilidinde surec numarasi yok: " + kilitDosyasi);
    }
}

}  // namespace
}  // namespace zentrik
