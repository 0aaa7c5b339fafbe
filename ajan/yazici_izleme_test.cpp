/*
 * Plays a fixed series of print-system answers through one wrapped list function and checks after
 * each call both the result and the lines logged. The steps share the wrapper's state, so their
 * order matters: an expected log line depends on the step before it.
 */
#include "ajan/yazici_izleme.hpp"

#include <gtest/gtest.h>

#include "testler/bellek_akis.hpp"
#include "testler/gunluk_mesajlari.hpp"

namespace zentrik {
namespace {

using Liste = Sonuc<std::vector<Yazici>>;

// One call: what the print system gives, what the loop gets, and what the
// call logs.
struct Adim {
    Liste kaynak;
    Liste beklenen;
    std::vector<std::string> satirlar;
};

TEST(IzlenenYaziciListesi, SistemYokkenBosListeGecisBasinaBirSatir) {
    const Hata yok = Hata::sar("cups /run/cups/cups.sock: ", errYaziciSistemiYok);
    // Another address around the same error must not log again, since only the kind of failure is
    // remembered.
    const Hata yokBaska = Hata::sar("cups localhost:631: ", errYaziciSistemiYok);
    const Hata yasak("cupsGetDests2: Forbidden");
    const std::vector<Yazici> kasa{{"Kasa", YaziciDurumu::kagitYok}};
    const std::vector<Yazici> bos;
    const std::string gitti =
        "yazici listesi bos sayiliyor: cups /run/cups/cups.sock: yazdirma sistemine ulasilamiyor";
    const std::string geldi = "yazdirma sistemine yeniden ulasildi";
    // The Forbidden step logs the return although the list still fails: the system answered, so it
    // is no longer missing. That is why the next missing step logs again.
    const Adim adimlar[] = {
        {kasa, kasa, {}},
        {hataDon(yok), bos, {gitti}},
        {hataDon(yok), bos, {}},
        {hataDon(yokBaska), bos, {}},
        {hataDon(yasak), hataDon(yasak), {geldi}},
        {hataDon(yasak), hataDon(yasak), {}},
        {hataDon(yok), bos, {gitti}},
        {bos, bos, {geldi}},
        {kasa, kasa, {}},
    };
    const auto yazar = std::make_shared<test::BellekYazar>();
    Gunluk gunluk(yazar);
    size_t i = 0;
    // The source reads `i` by reference, so each call gets the answer of the current step.
    const YaziciListesiFn liste = izlenenYaziciListesi([&] { return adimlar[i].kaynak; }, gunluk);
    for (; i < std::size(adimlar); ++i) {
        // Marks the end of the log so that only text added by this call is compared.
        const size_t once = yazar->metin().size();
        const Liste alinan = liste();
        EXPECT_EQ(test::gunlukMesajlari(yazar->metin().substr(once)), adimlar[i].satirlar) << i;
        EXPECT_EQ(alinan, adimlar[i].beklenen) << i;
    }
}

}  // namespace
}  // namespace zentrik
