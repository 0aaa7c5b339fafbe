// The run sequence beside another agent of the same settings folder: a child
// process that holds the folder's lock (POSIX only, for the fork).
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>

#include "ajan/main.hpp"
#include "ajan/tek_ajan.hpp"
#include "temel/dosya.hpp"
#include "testler/ana_ortami.hpp"
#include "testler/bellek_akis.hpp"
#include "testler/gecici_dizin.hpp"
#include "testler/kilit_tutan_surec_posix.hpp"

namespace zentrik {
namespace {

using namespace std::chrono_literals;
using test::var;

// Starts the sequence, or the stop command, while a child process holds the folder's lock, and
// checks that this start touches nothing that belongs to the running agent. The printer list fails
// the test when read, and yakalanan counts claims of the notifications, so a run that gets past
// the lock is noticed. The child must report ready before anything is run, or the lock might not
// be held yet.
class AnaIkinciAjan : public ::testing::Test, protected test::AnaOrtami {
  protected:
    int yakalanan = 0;

    int calistir(std::vector<std::string> argumanlar) {
        return calistirAna(
            Baglam::kok(), argumanlar, std::make_shared<test::BellekOkuyucu>(""), cikti,
            []() -> Sonuc<std::vector<Yazici>> {
                ADD_FAILURE() << "printer list read";
                return std::vector<Yazici>{};
            },
            [this](const Baglam&, const std::string&) {
                ++yakalanan;
                return YakalananBildirimler{};
            });
    }
    std::string surec(pid_t pid) { return "(surec " + std::to_string(pid) + ")"; }
};

// Silent (autostart) or not, with settings or without: one line, and nothing
// of the settings, the log or setup.
TEST_F(AnaIkinciAjan, IkinciBaslangicTekSatirVeKod0) {
    test::KilitTutanSurec oteki(dizin, false);
    ASSERT_TRUE(oteki.hazir());
    const std::string satir =
        "Ajan bu ayar klasoru icin zaten calisiyor " + surec(oteki.pid()) + ".\n";
    // The last case offers a pairing code without any settings stored: the lock is checked first,
    // so no prompt appears.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{}, {"-sessiz"}, {"-kod", "K"}}) {
        cikti = std::make_shared<test::BellekYazar>();
        EXPECT_EQ(calistir(args), 0);
        EXPECT_EQ(cikti->metin(), satir);
    }
    const std::string ayar = R"({"sunucu":"http://127.0.0.1:9","belirtec":"b"})";
    ASSERT_FALSE(dosyaYaz(ayarDosyasi, ayar));
    cikti = std::make_shared<test::BellekYazar>();
    EXPECT_EQ(calistir({"-sessiz"}), 0);
    EXPECT_EQ(cikti->metin(), satir);
    EXPECT_EQ(dosyaOku(ayarDosyasi).value(), ayar);
    EXPECT_FALSE(var(gunlukDosyasi));
    EXPECT_EQ(yakalanan, 0);
}

TEST_F(AnaIkinciAjan, DurdurAjaniKesmeGibiDurdururVeBitmesiniBekler) {
    test::KilitTutanSurec oteki(dizin, false);
    ASSERT_TRUE(oteki.hazir());
    EXPECT_EQ(calistir({"-durdur"}), 0);
    EXPECT_EQ(cikti->metin(), "Ajan durdu " + surec(oteki.pid()) + ".\n");
    // The child ended by SIGTERM, so the stop request reached it as that signal rather than as a
    // kill.
    EXPECT_EQ(oteki.bitisiBekle(), SIGTERM);
    EXPECT_EQ(yakalanan, 0);

    // Its lock file stays behind, free: nobody to stop.
    cikti = std::make_shared<test::BellekYazar>();
    // What counts is whether the lock is held, not whether its file exists.
    EXPECT_EQ(calistir({"--durdur", "-sessiz"}), 0);
    EXPECT_EQ(cikti->metin(), "Bu ayar klasoru icin calisan ajan yok.\n");
}

// Looking for an agent must not create the settings folder as a side effect.
TEST_F(AnaIkinciAjan, DurdurulacakAjanYoksaKlasorAcilmaz) {
    EXPECT_EQ(calistir({"-durdur"}), 0);
    EXPECT_EQ(cikti->metin(), "Bu ayar klasoru icin calisan ajan yok.\n");
    EXPECT_FALSE(var(dizin));
}

TEST_F(AnaIkinciAjan, SinirdaDurmayanAjanKod1) {
    test::KilitTutanSurec oteki(dizin, true);
    ASSERT_TRUE(oteki.hazir());
    // Called directly to pass a short limit. The child created with true outlasts it, and the
    // message repeats the limit given.
    EXPECT_EQ(durdurmaKomutu(dizin, 300ms, *cikti), 1);
    EXPECT_EQ(cikti->metin(), "Ajan 300ms icinde durmadi " + surec(oteki.pid()) + ".\n");
}

}  // namespace
}  // namespace zentrik
