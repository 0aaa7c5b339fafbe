#include "ajan/tek_ajan_posix.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>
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

bool kilitle(int fd, short tur, off_t bayt) {
    struct flock f {};
    f.l_type = tur;
    f.l_whence = SEEK_SET;
    f.l_start = bayt;
    f.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &f) == 0;
}

// A holder driven step by step from the test: a child process that takes
// the given bytes of the lock file and then does what the parent writes to
// it ('y': write its id and let the writing byte go; 'b': end).
class AdimliSahip {
  public:
    AdimliSahip(const std::string& yol, bool yazimBaytiDa) {
        int hazir[2], komut[2];
        if (::pipe(hazir) != 0 || ::pipe(komut) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(hazir[0]);
            ::close(komut[1]);
            sigset_t bos;
            sigemptyset(&bos);
            ::sigprocmask(SIG_SETMASK, &bos, nullptr);
            ::signal(SIGTERM, SIG_DFL);
            const int fd = ::open(yol.c_str(), O_RDWR);
            const bool tamam = fd >= 0 && (!yazimBaytiDa || kilitle(fd, F_WRLCK, kYazimBayti)) &&
                               kilitle(fd, F_WRLCK, kSahipBayti);
            static_cast<void>(::write(hazir[1], tamam ? "k" : "x", 1));
            char c;
            while (::read(komut[0], &c, 1) == 1 && c == 'y') {
                const std::string satir = std::to_string(::getpid()) + "\n";
                static_cast<void>(::pwrite(fd, satir.data(), satir.size(), 0));
                static_cast<void>(::ftruncate(fd, static_cast<off_t>(satir.size())));
                kilitle(fd, F_UNLCK, kYazimBayti);
            }
            ::_exit(0);
        }
        ::close(hazir[1]);
        ::close(komut[0]);
        komut_ = komut[1];
        char c = 0;
        hazir_ = pid_ > 0 && ::read(hazir[0], &c, 1) == 1 && c == 'k';
        ::close(hazir[0]);
    }
    ~AdimliSahip() {
        if (komut_ >= 0) ::close(komut_);
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    }
    AdimliSahip(const AdimliSahip&) = delete;
    AdimliSahip& operator=(const AdimliSahip&) = delete;

    bool hazir() const { return hazir_; }
    pid_t pid() const { return pid_; }
    void numarasiniYaz() { static_cast<void>(::write(komut_, "y", 1)); }
    void bitir() { static_cast<void>(::write(komut_, "b", 1)); }

  private:
    pid_t pid_ = -1;
    int komut_ = -1;
    bool hazir_ = false;
};

// A process that is no agent and must never hear from -durdur.
class Seyirci {
  public:
    Seyirci() {
        pid_ = ::fork();
        if (pid_ == 0) {
            for (;;) ::pause();
        }
    }
    ~Seyirci() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    Seyirci(const Seyirci&) = delete;
    Seyirci& operator=(const Seyirci&) = delete;

    pid_t pid() const { return pid_; }
    bool yasiyor() const { return ::waitpid(pid_, nullptr, WNOHANG) == 0; }

  private:
    pid_t pid_;
};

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
        const int fd = ::open(kilitDosyasi.c_str(), O_RDWR);
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(kilitle(fd, F_WRLCK, kSahipBayti));
        const Sonuc<Durdurma> durdurma = ajaniDurdur(dizin, 1s);
        ::close(fd);
        ASSERT_FALSE(durdurma) << icerik;
        EXPECT_EQ(durdurma.error().metin(), "ajan kilidinde surec numarasi yok: " + kilitDosyasi);
    }
}

// -durdur asking again and again while starts come and go: no start is told
// that an agent runs. The starts run in a child that ignores the stop request.
TEST_F(TekAjan, DurdurmaSorusuBaslangiciEngellemez) {
    ASSERT_FALSE(dizinleriOlustur(dizin));
    const pid_t baslatan = ::fork();
    if (baslatan == 0) {
        ::signal(SIGTERM, SIG_IGN);
        const auto son = std::chrono::steady_clock::now() + 2s;
        while (std::chrono::steady_clock::now() < son) {
            const auto kilit = ajanKilidiAl(dizin);
            if (!kilit || !std::holds_alternative<AjanKilidi>(*kilit)) ::_exit(1);
        }
        ::_exit(0);
    }
    ASSERT_GT(baslatan, 0);
    int durum = 0;
    while (::waitpid(baslatan, &durum, WNOHANG) == 0) {
        const Sonuc<Durdurma> soru = ajaniDurdur(dizin, 0ms);
        ASSERT_TRUE(soru) << soru.error().metin();
    }
    ASSERT_TRUE(WIFEXITED(durum));
    EXPECT_EQ(WEXITSTATUS(durum), 0) << "a start was refused";
}

// A new holder that has its lock but has not yet written its id over the
// one of the agent before: -durdur waits for the id, and signals the holder,
// never the process that the old id names now.
TEST_F(TekAjan, YeniSahipNumarasiniYazmadanEskiNumaraOkunmaz) {
    Seyirci seyirci;
    ASSERT_FALSE(dizinleriOlustur(dizin));
    ASSERT_FALSE(dosyaYaz(kilitDosyasi, std::to_string(seyirci.pid()) + "\n"));
    AdimliSahip sahip(kilitDosyasi, true);
    ASSERT_TRUE(sahip.hazir());

    auto durdurma = std::async(std::launch::async, [&] { return ajaniDurdur(dizin, 5s); });
    EXPECT_EQ(durdurma.wait_for(200ms), std::future_status::timeout);
    sahip.numarasiniYaz();
    const Sonuc<Durdurma> sonuc = durdurma.get();
    ASSERT_TRUE(sonuc) << sonuc.error().metin();
    EXPECT_EQ(sonuc->sonuc, DurdurmaSonucu::durdu);
    EXPECT_EQ(sonuc->pid, static_cast<uint64_t>(sahip.pid()));
    EXPECT_TRUE(seyirci.yasiyor());
}

// The holder whose id was read ended before the request reached it: that is
// a stop, not a failure.
TEST_F(TekAjan, IstektenOnceBitenAjanDurmusSayilir) {
    pid_t biten = ::fork();
    if (biten == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(biten, nullptr, 0), biten);
    ASSERT_FALSE(dizinleriOlustur(dizin));
    ASSERT_FALSE(dosyaYaz(kilitDosyasi, std::to_string(biten) + "\n"));
    AdimliSahip sahip(kilitDosyasi, false);
    ASSERT_TRUE(sahip.hazir());

    auto durdurma = std::async(std::launch::async, [&] { return ajaniDurdur(dizin, 5s); });
    EXPECT_EQ(durdurma.wait_for(200ms), std::future_status::timeout);
    sahip.bitir();
    const Sonuc<Durdurma> sonuc = durdurma.get();
    ASSERT_TRUE(sonuc) << sonuc.error().metin();
    EXPECT_EQ(sonuc->sonuc, DurdurmaSonucu::durdu);
    EXPECT_EQ(sonuc->pid, static_cast<uint64_t>(biten));
}

}  // namespace
}  // namespace zentrik
