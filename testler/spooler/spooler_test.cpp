// The spooler output, the printer list and the agent's run sequence through
// Wine's winspool, which forwards to the cupsd that cups-ile started for this
// run: its raw queues hand every job unchanged to a backend that writes job N
// to the file is-N.

// Winsock, for the tests' HTTP server, must come before windows.h.
// clang-format off
#include <winsock2.h>
#include <windows.h>
// clang-format on

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <winspool.h>

#include <atomic>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "ajan/main.hpp"
#include "ajan/termal_raster.hpp"
#include "ajan/yazici.hpp"
#include "ajan/yazici_bicimleri.hpp"
#include "temel/dosya.hpp"
#include "temel/metin.hpp"
#include "temel/winapi_windows.hpp"
#include "testler/bellek_akis.hpp"
#include "testler/gecici_dizin.hpp"
#include "testler/ornek_is.hpp"
#include "testler/ortam_ayari.hpp"
#include "testler/sanal_saat.hpp"
#include "testler/spooler/is_kutusu.hpp"
#include "testler/yerel_http.hpp"

namespace zentrik {
namespace {

using test::ornekIs;

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

const std::string kFis =
    R"({"surum":1,"kagitMm":80,"kopya":2,"olcu":{"genislikNokta":576,"sutun":48,)"
    R"("yaziYukseklikNokta":24,"satirAdimNokta":30,"seritYukseklikNokta":24,)"
    R"("belgeSiniriBayt":65536,"ciktiSiniriBayt":1048576},"adimlar":[{"tur":"ham","veri":"G0AK"},)"
    R"({"tur":"cizim","metin":"ÇAY 2 ADET","hiza":"orta","kalin":true,"boyut":2,"ters":false},)"
    R"({"tur":"cizim","metin":"TOPLAM 45,00","hiza":"sag","kalin":false,"boyut":1,"ters":true}]})";

using test::sonrakiIs;

using namespace std::chrono_literals;

// A job's follow-up bound, as the job loop gives one for a lease of 40 seconds.
Baglam takip() { return Baglam::kok().sureyle(20s); }

// The production print path as the job loop hands it on.
const BasmaFn uretimde = [](const std::string& hedef, const std::string& govde,
                            const BaskiAyrintisi& ayrinti) {
    return bas(takip(), hedef, govde, ayrinti);
};

// The queue's fields as the spooler reports them.
PRINTER_INFO_2W kuyrukBilgisi(const std::wstring& ad) {
    PRINTER_INFO_2W bilgi{};
    HANDLE h = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(ad.c_str()), &h, nullptr)) {
        ADD_FAILURE() << "OpenPrinterW " << GetLastError();
        return bilgi;
    }
    DWORD gereken = 0;
    GetPrinterW(h, 2, nullptr, 0, &gereken);
    std::vector<BYTE> tampon(gereken);
    if (gereken >= sizeof bilgi && GetPrinterW(h, 2, tampon.data(), gereken, &gereken)) {
        std::memcpy(&bilgi, tampon.data(), sizeof bilgi);
    } else {
        ADD_FAILURE() << "GetPrinterW " << GetLastError();
    }
    ClosePrinter(h);
    return bilgi;
}

// Sets or clears "Use Printer Offline" of a queue, as its owner would.
void cevrimdisiCalis(const std::wstring& ad, bool acik) {
    PRINTER_DEFAULTSW yetki{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE h = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(ad.c_str()), &h, &yetki)) << GetLastError();
    DWORD gereken = 0;
    GetPrinterW(h, 2, nullptr, 0, &gereken);
    std::vector<BYTE> tampon(gereken);
    ASSERT_TRUE(GetPrinterW(h, 2, tampon.data(), gereken, &gereken)) << GetLastError();
    auto* bilgi = reinterpret_cast<PRINTER_INFO_2W*>(tampon.data());
    bilgi->Attributes = acik ? bilgi->Attributes | PRINTER_ATTRIBUTE_WORK_OFFLINE
                             : bilgi->Attributes & ~DWORD{PRINTER_ATTRIBUTE_WORK_OFFLINE};
    EXPECT_TRUE(SetPrinterW(h, 2, tampon.data(), 0)) << GetLastError();
    ClosePrinter(h);
}

TEST(SpoolerCups, TheListHoldsTheServersQueuesWithTheirWords) {
    const Sonuc<std::vector<Yazici>> liste = yaziciListesi();
    ASSERT_TRUE(liste) << liste.error().metin();
    EXPECT_THAT(*liste, Contains(Yazici{"zentrik-test", YaziciDurumu::hazir}));
    // The name comes back as UTF-8 from the spooler's UTF-16.
    EXPECT_THAT(*liste, Contains(Yazici{"zentrik-çay", YaziciDurumu::hazir}));
}

// Wine gives its CUPS queues no status bits, a stopped one included, so the
// stopped queue is listed with the word of no bits; CUPS holds what it is sent.
TEST(SpoolerCups, AStoppedQueueIsListedWithTheWordOfItsStatusBits) {
    const PRINTER_INFO_2W bilgi = kuyrukBilgisi(L"zentrik-durmus");
    EXPECT_EQ(bilgi.Status, 0u);
    const Sonuc<std::vector<Yazici>> liste = yaziciListesi();
    ASSERT_TRUE(liste) << liste.error().metin();
    EXPECT_THAT(*liste,
                Contains(Yazici{"zentrik-durmus", durumMetni(bilgi.Status, bilgi.Attributes)}));
    EXPECT_THAT(*liste, Contains(Yazici{"zentrik-durmus", YaziciDurumu::hazir}));
}

TEST(SpoolerCups, AQueueSetToWorkOfflineIsListedOfflineAndRefusesJobs) {
    cevrimdisiCalis(L"zentrik-cevrimdisi", true);
    const Sonuc<std::vector<Yazici>> liste = yaziciListesi();
    const Hata baski = bas(takip(), "spooler:zentrik-cevrimdisi", "\x1b@x");
    cevrimdisiCalis(L"zentrik-cevrimdisi", false);

    ASSERT_TRUE(liste) << liste.error().metin();
    EXPECT_THAT(*liste, Contains(Yazici{"zentrik-cevrimdisi", YaziciDurumu::cevrimdisi}));
    EXPECT_EQ(baski.metin(), "yazici cevrimdisi");

    // Nothing reached the printer: the next job to arrive is the next one sent.
    ASSERT_FALSE(bas(takip(), "spooler:zentrik-cevrimdisi", "sonraki"));
    EXPECT_EQ(sonrakiIs(), "sonraki");
}

TEST(SpoolerCups, ARawJobArrivesByteForByte) {
    std::string govde;
    for (int i = 0; i < 3 * 256; ++i) govde += static_cast<char>(i % 256);
    govde += "\x1b@Zentrik\r\n\x1dV\x41\x03";
    ASSERT_FALSE(isiBas(ornekIs("HAM", "spooler:zentrik-test", govde), uretimde, {}));
    EXPECT_EQ(sonrakiIs(), govde);
}

TEST(SpoolerCups, AReceiptArrivesAsTheAgentRenderedIt) {
    std::string cizilen;
    const BasmaFn yakala = [&](const std::string&, const std::string& govde,
                               const BaskiAyrintisi&) {
        cizilen = govde;
        return Hata();
    };
    const Is fis = ornekIs("TERMAL", "spooler: zentrik-çay ", kFis);
    ASSERT_FALSE(isiBas(fis, yakala, {}));
    ASSERT_FALSE(isiBas(fis, uretimde, {}));
    const std::optional<std::string> gelen = sonrakiIs();
    ASSERT_TRUE(gelen);
    EXPECT_EQ(gelen->size(), cizilen.size());
    EXPECT_TRUE(*gelen == cizilen);
    EXPECT_EQ(gelen->substr(0, 11), std::string("\x1b@\n\x1dv0\0H\0\x18\0", 11));
}

TEST(SpoolerCups, AnUnknownQueueFailsToOpenWithTheSystemsText) {
    const std::string sistem = winapiHataMetni(ERROR_INVALID_PRINTER_NAME);
    EXPECT_EQ(sistem.find("winapi error"), std::string::npos);
    EXPECT_EQ(bas(takip(), "spooler:zentrik-yok", "\x1b@").metin(),
              "yazici acilamadi (zentrik-yok): " + sistem);
}

// A NUL would end the UTF-16 name early and open zentrik-test instead.
TEST(SpoolerCups, ANameWithANulIsRefusedWithoutReachingTheSpooler) {
    EXPECT_EQ(spoolerBas(takip(), std::string("zentrik-test\0yok", 16), "nul").metin(),
              winapiHataMetni(ERROR_INVALID_PARAMETER));
    ASSERT_FALSE(bas(takip(), "spooler:zentrik-test", "sonra"));
    EXPECT_EQ(sonrakiIs(), "sonra");
}

// The agent as it runs at logon, with the production print path and printer
// list, against a service on 127.0.0.1: it reports the queues at once and
// again when the report interval has passed, and prints the receipt it is
// handed to a spooler queue. Virtual time lets the pauses between empty polls
// pass at once, so the one-minute interval goes by without waiting.
TEST(SpoolerCups, TheAgentReportsItsQueuesOnTheTimerAndPrintsAReceipt) {
    test::GeciciDizin d;
    test::OrtamAyari ortam;
    const std::string dizin = d.yol("ayar");
    ortam.ayarla("ZENTRIK_AYAR_DIZINI", dizin).ayarla("HARVOLDEN_AYAR_DIZINI", std::nullopt);
    Baglam kok = Baglam::kok(std::make_shared<test::SanalSaat>());

    test::YerelHttp<> sunucu;
    std::atomic<int> bildirimler{0};
    sunucu.isle("PUT", "/ajan/yazicilar", [&](const httplib::Request&, httplib::Response& y) {
        if (++bildirimler == 2) kok.iptal();
        y.status = 204;
    });
    std::atomic<int> yoklamalar{0};
    sunucu.isle("GET", "/ajan/isler", [&](const httplib::Request&, httplib::Response& y) {
        if (++yoklamalar > 1) {
            y.status = 204;
            return;
        }
        y.set_content(R"({"isler":[{"id":"is-7","tur":"fis","hedef":"spooler:zentrik-test",)"
                      R"("govde":")" +
                          base64Kodla(kFis) +
                          R"(","jeton":"j-7","kiraMs":60000,"bicim":"TERMAL"}]})",
                      "application/json");
    });
    sunucu.isle("POST", "/ajan/isler/is-7/sonuc",
                [](const httplib::Request&, httplib::Response& y) { y.status = 204; });
    ASSERT_FALSE(dizinleriOlustur(dizin));
    ASSERT_FALSE(
        dosyaYaz(yolBirlestir(dizin, "ajan.json"),
                 R"({"sunucu":")" + sunucu.adres() + R"(","belirtec":"b-7","ajanId":"ajan-7"})"));

    const auto cikti = std::make_shared<test::BellekYazar>();
    EXPECT_EQ(calistirAna(kok, {"-bekle", "1", "-yazici-bildirim-dk", "1"},
                          std::make_shared<test::BellekOkuyucu>(""), cikti, yaziciListesi,
                          [](const Baglam&, const std::string&) { return YakalananBildirimler{}; }),
              0)
        << cikti->metin();

    std::string cizilen;
    ASSERT_FALSE(termalBas(
        "spooler:zentrik-test", kFis,
        [&](const std::string&, const std::string& govde, const BaskiAyrintisi&) {
            cizilen = govde;
            return Hata();
        },
        nullptr));
    const std::optional<std::string> gelen = sonrakiIs();
    ASSERT_TRUE(gelen);
    EXPECT_TRUE(*gelen == cizilen);

    std::vector<std::string> raporlar, sonuclar;
    int raporArasiYoklama = 0;
    for (const test::AlinanIstek& i : sunucu.istekler()) {
        if (i.yontem == "PUT") raporlar.push_back(i.govde);
        if (i.yontem == "POST") sonuclar.push_back(i.govde);
        if (i.yontem == "GET" && raporlar.size() == 1) ++raporArasiYoklama;
    }
    ASSERT_EQ(raporlar.size(), 2u);
    // The second report waited for the interval: a second passes between empty polls.
    EXPECT_GE(raporArasiYoklama, 60);
    for (const std::string& rapor : raporlar) {
        EXPECT_THAT(rapor, HasSubstr(R"({"ad":"zentrik-test","durum":"hazir"})"));
        EXPECT_THAT(rapor, HasSubstr(R"({"ad":"zentrik-çay","durum":"hazir"})"));
    }
    EXPECT_THAT(sonuclar, ElementsAre(R"({"basildi":true,"jeton":"j-7"})"));
}

}  // namespace
}  // namespace zentrik
