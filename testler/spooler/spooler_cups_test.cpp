// The spooler output and the printer list against the cupsd that cups-ile
// started for this run: its raw queues write job N to the file is-N.
#include <cups/cups.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "ajan/yazici.hpp"
#include "ajan/yazici_izleme.hpp"
#include "testler/bellek_akis.hpp"
#include "testler/gecici_dizin.hpp"
#include "testler/gunluk_mesajlari.hpp"
#include "testler/spooler/is_kutusu.hpp"

namespace zentrik {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;
using ::testing::SizeIs;

using test::sonrakiIs;

using namespace std::chrono_literals;

const Baglam kok = Baglam::kok();

// A job's follow-up bound, as the job loop gives one for a lease of 40 seconds.
Baglam takip() { return kok.sureyle(20s); }

void komut(const std::string& k) { ASSERT_EQ(std::system(k.c_str()), 0) << k; }

// The jobs of the queue that CUPS has not finished with.
int etkinIsler(const std::string& kuyruk) {
    cups_job_t* isler = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &isler, kuyruk.c_str(), 0, CUPS_WHICHJOBS_ACTIVE);
    cupsFreeJobs(n, isler);
    return n;
}

struct ArizaOrnegi {
    const char* kuyruk;
    const char* beklenen;  // a regular expression
    Sure enAz;             // how long the follow-up takes at least
};

// Whatever keeps a job from printing, it is reported not printed with what
// CUPS said, and no job is left in the queue to print later.
TEST(SpoolerCups, AJobTheQueueCannotPrintIsTakenOutAndReportedNotPrinted) {
    const ArizaOrnegi ornekler[] = {
        {"zentrik-iptal", "yazici hata: printer not responding", 0s},
        {"zentrik-durdur", "yazici hata: printer not responding", 3s},
        {"zentrik-kagitsiz", "yazici kagit-yok: Out of paper", 3s},
        {"zentrik-bitmeyen", "yazici hazir: is [0-9.]+s icinde basilmadi", 5s},
    };
    for (const ArizaOrnegi& o : ornekler) {
        SCOPED_TRACE(o.kuyruk);
        const auto basla = std::chrono::steady_clock::now();
        const Hata h = bas(kok.sureyle(6s), std::string("spooler:") + o.kuyruk, "\x1b@fis");
        const auto gecen = std::chrono::steady_clock::now() - basla;
        EXPECT_THAT(h.metin(), MatchesRegex(o.beklenen));
        EXPECT_GE(gecen, o.enAz);
        EXPECT_LT(gecen, 8s);
        EXPECT_EQ(etkinIsler(o.kuyruk), 0);
    }
    komut("cupsenable zentrik-durdur");
}

// The moment the backend wrote the job's file, on the wall clock.
std::chrono::system_clock::time_point yazildigiAn(int isNo) {
    const std::filesystem::path yol =
        std::filesystem::path(std::getenv("ZENTRIK_TEST_CIKTI")) / ("is-" + std::to_string(isNo));
    return std::chrono::file_clock::to_sys(std::filesystem::last_write_time(yol));
}

// A job that the printer takes at once is reported soon after the queue has
// finished it: the follow-up polls often at first. The medians go to the log.
TEST(SpoolerCups, AJobPrintedAtOnceIsReportedSoonAfter) {
    constexpr int kIsler = 21;
    std::vector<Sure> sonucaKadar, bitistenSonra;
    for (int i = 0; i < kIsler; ++i) {
        const auto basla = std::chrono::steady_clock::now();
        ASSERT_FALSE(bas(takip(), "spooler:zentrik-test", "hemen"));
        const auto bitti = std::chrono::steady_clock::now();
        const auto duvar = std::chrono::system_clock::now();
        const int isNo = test::sonrakiIsNo();
        ASSERT_GT(isNo, 0);
        sonucaKadar.push_back(bitti - basla);
        bitistenSonra.push_back(duvar - yazildigiAn(isNo));
    }
    const auto orta = [](std::vector<Sure> v) {
        std::sort(v.begin(), v.end());
        return std::chrono::duration_cast<std::chrono::milliseconds>(v[v.size() / 2]);
    };
    std::cout << "queued to result, median: " << orta(sonucaKadar).count()
              << " ms; backend's end to result, median: " << orta(bitistenSonra).count() << " ms\n";
    EXPECT_LT(orta(bitistenSonra), 200ms);
}

Sure islemciSuresi() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    const auto sure = [](const timeval& t) {
        return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec);
    };
    return sure(r.ru_utime) + sure(r.ru_stime);
}

// Following a job for a whole minute costs little CPU: the polls grow to one
// a second. A minute long, so it runs only when asked for (the README says how).
TEST(SpoolerCups, DISABLED_FollowingAJobForAMinuteCostsLittleCpu) {
    const Sure once = islemciSuresi();
    const Hata h = bas(kok.sureyle(60s), "spooler:zentrik-bitmeyen", "bekle");
    const auto islemci =
        std::chrono::duration_cast<std::chrono::microseconds>(islemciSuresi() - once);
    std::cout << "CPU for a minute of following: " << islemci.count() << " us\n";
    EXPECT_THAT(h.metin(), MatchesRegex("yazici hazir: is 1m0[0-9.]*s icinde basilmadi"));
    EXPECT_LT(islemci, 50ms);
}

// A slow printer is waited for, and the job counts as printed only once it has.
TEST(SpoolerCups, ASlowJobIsPrintedWhenTheQueueHasFinishedIt) {
    const auto basla = std::chrono::steady_clock::now();
    EXPECT_FALSE(bas(takip(), "spooler:zentrik-yavas", "yavas"));
    EXPECT_GE(std::chrono::steady_clock::now() - basla, 2s);
    EXPECT_EQ(sonrakiIs(), "yavas");
}

TEST(SpoolerCups, TheListShowsEachQueueWithItsWord) {
    komut("cupsreject zentrik-cevrimdisi");
    const Sonuc<std::vector<Yazici>> liste = yaziciListesi();
    const Hata baski = bas(takip(), "spooler:zentrik-cevrimdisi", "x");
    komut("cupsaccept zentrik-cevrimdisi");
    ASSERT_TRUE(liste) << liste.error().metin();
    EXPECT_THAT(*liste, Contains(Yazici{"zentrik-test", YaziciDurumu::hazir}));
    EXPECT_THAT(*liste, Contains(Yazici{"zentrik-çay", YaziciDurumu::hazir}));
    EXPECT_THAT(*liste, Contains(Yazici{"zentrik-durmus", YaziciDurumu::hata}));
    EXPECT_THAT(*liste, Contains(Yazici{"zentrik-cevrimdisi", YaziciDurumu::cevrimdisi}));
    EXPECT_EQ(baski.metin(), "yazici cevrimdisi");
}

TEST(SpoolerCups, ADisabledQueueIsListedAsFaultyAndCreatesNoJob) {
    komut("cupsdisable zentrik-test");
    const Sonuc<std::vector<Yazici>> liste = yaziciListesi();
    const Hata baski = bas(takip(), "spooler:zentrik-test", "x");
    komut("cupsenable zentrik-test");
    ASSERT_TRUE(liste) << liste.error().metin();
    EXPECT_THAT(*liste, Contains(Yazici{"zentrik-test", YaziciDurumu::hata}));
    EXPECT_EQ(baski.metin(), "yazici hata");
    // Nothing was created: the next job to arrive is the next one sent.
    ASSERT_FALSE(bas(takip(), "spooler:zentrik-test", "sonraki"));
    EXPECT_EQ(sonrakiIs(), "sonraki");
}

TEST(SpoolerCups, ARawJobArrivesByteForByte) {
    std::string govde;
    for (int i = 0; i < 3 * 256; ++i) govde += static_cast<char>(i % 256);
    govde += "\x1b@Zentrik\r\n\x1dV\x41\x03";
    ASSERT_FALSE(bas(takip(), "spooler: zentrik-çay ", govde));
    EXPECT_EQ(sonrakiIs(), govde);
}

TEST(SpoolerCups, AnUnknownQueueFailsToOpenWithCupsText) {
    EXPECT_EQ(bas(takip(), "spooler:zentrik-yok", "\x1b@").metin(),
              "yazici acilamadi (zentrik-yok): The printer or class does not exist.");
}

// While this thread's CUPS calls go to a socket where nothing listens, the
// job loop's list is empty; the log says so when that starts and when the
// server is back, and then the queues are listed again.
TEST(SpoolerCups, WithoutTheServerTheListIsEmptyAndTheLogSaysSoOnce) {
    test::GeciciDizin d;
    const std::string soket = d.yol("cups.sock");
    const auto yazar = std::make_shared<test::BellekYazar>();
    Gunluk gunluk(yazar);
    const YaziciListesiFn liste = izlenenYaziciListesi(yaziciListesi, gunluk);

    const Sonuc<std::vector<Yazici>> once = liste();
    cupsSetServer(soket.c_str());
    const Sonuc<std::vector<Yazici>> yokken1 = liste(), yokken2 = liste();
    cupsSetServer(nullptr);
    const Sonuc<std::vector<Yazici>> sonra = liste();

    ASSERT_TRUE(once && yokken1 && yokken2 && sonra);
    EXPECT_THAT(*once, SizeIs(9));
    EXPECT_THAT(*yokken1, IsEmpty());
    EXPECT_THAT(*yokken2, IsEmpty());
    EXPECT_EQ(*sonra, *once);
    EXPECT_THAT(test::gunlukMesajlari(yazar->metin()),
                ElementsAre("yazici listesi bos sayiliyor: cups " + soket +
                                ": yazdirma sistemine ulasilamiyor",
                            "yazdirma sistemine yeniden ulasildi"));
}

}  // namespace
}  // namespace zentrik
