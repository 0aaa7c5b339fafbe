#include "ajan/tek_ajan_windows.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <future>
#include <regex>
#include <thread>
#include <variant>

#include "ajan/tek_ajan.hpp"
#include "ajan/tepsi_windows.hpp"
#include "temel/oturum_penceresi_windows.hpp"
#include "temel/sinyal_windows.hpp"
#include "temel/sistem_windows.hpp"
#include "temel/winapi_windows.hpp"
#include "testler/gecici_dizin.hpp"

namespace zentrik {
namespace {

using namespace std::chrono_literals;

Prosedur<decltype(::RegisterWindowMessageW)> registerWindowMessageW{user32,
                                                                    "RegisterWindowMessageW"};

std::string anahtar(const std::string& dizin) { return ajanAnahtari(dizin).value_or("<hata>"); }

// One folder, however its path is written, is one key; another folder is another.
TEST(AjanAnahtari, AyniKlasorAyniAnahtar) {
    const std::string a = anahtar("C:\\Users\\kasa\\AppData\\Local\\Zentrik");
    EXPECT_TRUE(std::regex_match(a, std::regex("ZentrikAjan-[0-9a-f]{16}"))) << a;
    for (const char* ayni :
         {"c:\\users\\KASA\\appdata\\local\\zentrik\\", "C:/Users/kasa/AppData/Local/Zentrik",
          "C:\\Users\\kasa\\AppData\\Local\\.\\x\\..\\Zentrik\\\\"}) {
        EXPECT_EQ(anahtar(ayni), a) << ayni;
    }
    EXPECT_NE(anahtar("C:\\Users\\kasa2\\AppData\\Local\\Zentrik"), a);
    EXPECT_NE(anahtar("C:\\Users\\kasa\\AppData\\Local\\Zentrik2"), a);
    EXPECT_EQ(anahtar("C:\\"), anahtar("c:\\"));
}

// Another agent of the test's own: a thread that holds the folder's lock (a
// mutex is its owning thread's) and the session window named by the key,
// which hears the requests of other starts.
class KilitTutan {
  public:
    explicit KilitTutan(const std::string& dizin) {
        std::promise<bool> hazir;
        auto hazirMi = hazir.get_future();
        is_ = std::thread([this, dizin, h = std::move(hazir)]() mutable {
            auto kilit = ajanKilidiAl(dizin);
            const bool alindi = kilit && std::holds_alternative<AjanKilidi>(*kilit);
            if (alindi) {
                auto p = OturumPenceresi::ac();
                if (p && !(*p)->baslikKoy(genis(std::get<AjanKilidi>(*kilit).pencereAdi()))) {
                    pencere_ = std::move(*p);
                }
            }
            h.set_value(alindi && pencere_ != nullptr);
            bitir_.get_future().wait();
            pencere_.reset();
        });
        hazir_ = hazirMi.get();
    }
    ~KilitTutan() {
        bitir_.set_value();
        is_.join();
    }

    bool hazir() const { return hazir_; }
    // The messages registered as `ad` that the window has heard.
    std::shared_ptr<std::atomic<int>> dinle(const wchar_t* ad) {
        auto sayi = std::make_shared<std::atomic<int>>(0);
        const UINT ileti = registerWindowMessageW(ad);
        pencere_->aboneOl([sayi, ileti](UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (m != ileti) return std::nullopt;
            ++*sayi;
            return 0;
        });
        return sayi;
    }

  private:
    std::promise<void> bitir_;
    std::thread is_;
    std::unique_ptr<OturumPenceresi> pencere_;
    bool hazir_ = false;
};

bool bekle(const std::atomic<int>& sayi) {
    for (int i = 0; i < 500 && sayi == 0; ++i) std::this_thread::sleep_for(10ms);
    return sayi > 0;
}

TEST(TekAjanWindows, IkinciBaslangicSahibiGorurDurumIsterDurdurmaIletirVeBekler) {
    test::GeciciDizin d;
    const std::string dizin = d.yol("ayar");
    // Nobody holds it yet: -durdur has nobody to stop, and creates nothing.
    const Sonuc<Durdurma> bos = ajaniDurdur(dizin, 1s);
    ASSERT_TRUE(bos) << bos.error().metin();
    EXPECT_EQ(bos->sonuc, DurdurmaSonucu::calismiyordu);
    EXPECT_FALSE(test::var(dizin));

    KilitTutan oteki(dizin);
    ASSERT_TRUE(oteki.hazir());
    const auto durumIstekleri = oteki.dinle(durumGosterIletisiAdi);
    const auto durdurmaIstekleri = oteki.dinle(durdurmaIletisiAdi);

    const auto ikinci = ajanKilidiAl(dizin);
    ASSERT_TRUE(ikinci) << ikinci.error().metin();
    ASSERT_TRUE(std::holds_alternative<CalisanAjan>(*ikinci));
    EXPECT_EQ(std::get<CalisanAjan>(*ikinci).pid, GetCurrentProcessId());
    durumunuGoster(dizin);
    EXPECT_TRUE(bekle(*durumIstekleri));

    // The window heard the request; the process it waits for is this one,
    // which does not end.
    const Sonuc<Durdurma> d1 = ajaniDurdur(dizin, 300ms);
    ASSERT_TRUE(d1) << d1.error().metin();
    EXPECT_EQ(d1->sonuc, DurdurmaSonucu::durmadi);
    EXPECT_EQ(d1->pid, GetCurrentProcessId());
    EXPECT_TRUE(bekle(*durdurmaIstekleri));
}

// -durdur asking again and again while starts come and go: no start is told
// that an agent runs.
TEST(TekAjanWindows, DurdurmaSorusuBaslangiciEngellemez) {
    test::GeciciDizin d;
    const std::string dizin = d.yol("ayar");
    std::atomic<bool> bitti{false};
    std::thread soran([&] {
        while (!bitti) static_cast<void>(ajaniDurdur(dizin, 0ms));
    });
    int reddedilen = 0;
    const auto son = std::chrono::steady_clock::now() + 1s;
    while (std::chrono::steady_clock::now() < son) {
        const auto kilit = ajanKilidiAl(dizin);
        if (!kilit || !std::holds_alternative<AjanKilidi>(*kilit)) ++reddedilen;
    }
    bitti = true;
    soran.join();
    EXPECT_EQ(reddedilen, 0);
}

}  // namespace
}  // namespace zentrik
