/*
 * Checks durumGorunumu with a table of states and the exact tooltip each must give, then checks
 * the colours on their own. Each tooltip is also measured against ipucuSiniri, so a row whose
 * expected text is itself too long still fails. The rows for long texts compute their expectation
 * from the length of the fixed prefix, so those numbers must be recounted when the product name or
 * a state's wording changes.
 */
#include "ajan/durum_gorunumu.hpp"

#include <gtest/gtest.h>

#include <set>

#include "temel/metin.hpp"

namespace zentrik {
namespace {

// One row of the table; `ad` reaches the output only through PrintTo, which names the row when it
// fails.
struct GorunumSatiri {
    const char* ad;
    DurumBilgisi durum;
    std::string ipucu;
};

// NOLINTNEXTLINE(readability-identifier-naming): the name gtest looks for
void PrintTo(const GorunumSatiri& s, std::ostream* os) { *os << s.ad; }

// Gives `n` ready printers named Y0, Y1 and so on. The tooltip shows only their count, so the
// names do not matter here.
std::vector<Yazici> yazicilar(size_t n) {
    std::vector<Yazici> o;
    for (size_t i = 0; i < n; ++i) o.push_back({"Y" + std::to_string(i), YaziciDurumu::hazir});
    return o;
}

class DurumGorunumuTest : public ::testing::TestWithParam<GorunumSatiri> {};

TEST_P(DurumGorunumuTest, Ipucu) {
    const DurumGorunumu g = durumGorunumu(GetParam().durum);
    EXPECT_EQ(g.ipucu, GetParam().ipucu);
    // The limit is in UTF-16 units, so the text is converted first: in UTF-8 "ş", "ı" and "—" take
    // several bytes each but one unit.
    EXPECT_LE(utf16ya(g.ipucu).size(), ipucuSiniri);
}

// All 212 characters are ASCII, so `substr` below can count bytes as units. The prefix takes 38
// units and the ellipsis one, which leaves 88: the 12 of "sunucu 503: " and 76 x's.
const std::string uzunHata = "sunucu 503: " + std::string(200, 'x');
// 127 units: the name and state, ": ", then the error cut to leave room for "…".
const std::string uzunHataIpucu =
    "Zentrik Ajan — sunucuya ulaşılamıyor: " + uzunHata.substr(0, 127 - 38 - 1) + "…";
// U+1F5A8 takes two UTF-16 units: a cut must not split it.
const std::string yaziciSimgesi = "\xF0\x9F\x96\xA8";

// An empty optional gives a bare "hazır", an empty list "0 yazıcı". A network printer without
// paper or with an error replaces the ready text, while an offline one does not. ESC becomes a
// space but the "[31m" after it stays. For cuts, 89 units fit after the 38-unit prefix, so 89 y's
// stay whole. In vekilCiftiBolunmez 87 z's leave one unit before the ellipsis, too few for the
// two-unit symbol, which goes entirely; in kesimdekiBosluk the space at that place is trimmed.
INSTANTIATE_TEST_SUITE_P(
    Tablo, DurumGorunumuTest,
    ::testing::Values(
        GorunumSatiri{"basliyor", {AjanDurumu::basliyor, {}, "", {}}, "Zentrik Ajan — başlıyor"},
        GorunumSatiri{
            "hazir", {AjanDurumu::hazir, yazicilar(3), "", {}}, "Zentrik Ajan — hazır, 3 yazıcı"},
        GorunumSatiri{"hazirYaziciYok",
                      {AjanDurumu::hazir, yazicilar(0), "", {}},
                      "Zentrik Ajan — hazır, 0 yazıcı"},
        GorunumSatiri{"hazirBildirimsiz", {AjanDurumu::hazir, {}, "", {}}, "Zentrik Ajan — hazır"},
        GorunumSatiri{
            "agYazicilariHazir",
            {AjanDurumu::hazir,
             yazicilar(1),
             "",
             {},
             {{"10.0.0.9:9100", YaziciDurumu::hazir}, {"10.0.0.8:9100", YaziciDurumu::cevrimdisi}}},
            "Zentrik Ajan — hazır, 1 yazıcı"},
        GorunumSatiri{"agYazicisindaKagitYok",
                      {AjanDurumu::hazir,
                       yazicilar(1),
                       "",
                       {},
                       {{"10.0.0.9:9100", YaziciDurumu::hazir},
                        {"10.0.0.8:9100", YaziciDurumu::kagitYok},
                        {"10.0.0.7:9100", YaziciDurumu::hata}}},
                      "Zentrik Ajan — yazıcıda kağıt yok: tcp:10.0.0.8:9100"},
        GorunumSatiri{"agYazicisindaHata",
                      {AjanDurumu::hazir, {}, "", {}, {{"kasa.local:9100", YaziciDurumu::hata}}},
                      "Zentrik Ajan — yazıcıda hata: tcp:kasa.local:9100"},
        GorunumSatiri{"uzunAgYazicisiAdi",
                      {AjanDurumu::hazir,
                       {},
                       "",
                       {},
                       {{std::string(150, 'k') + ":9100", YaziciDurumu::hata}}},
                      "Zentrik Ajan — yazıcıda hata: tcp:" + std::string(127 - 34 - 1, 'k') + "…"},
        GorunumSatiri{"yazdiriyor",
                      {AjanDurumu::yazdiriyor, yazicilar(2), "", {}},
                      "Zentrik Ajan — yazdırıyor"},
        GorunumSatiri{
            "duruyor", {AjanDurumu::duruyor, yazicilar(2), "x", {}}, "Zentrik Ajan — duruyor"},
        GorunumSatiri{"ulasilamiyorNedensiz",
                      {AjanDurumu::ulasilamiyor, {}, " \r\n", {}},
                      "Zentrik Ajan — sunucuya ulaşılamıyor"},
        GorunumSatiri{"ulasilamiyor",
                      {AjanDurumu::ulasilamiyor, yazicilar(3), "sunucu 503: bakım", {}},
                      "Zentrik Ajan — sunucuya ulaşılamıyor: sunucu 503: bakım"},
        GorunumSatiri{
            "kontrolKarakterleri",
            {AjanDurumu::ulasilamiyor, {}, "\tbağlantı\r\nkoptu\x1b[31m \x7f\xc2\x85son\n", {}},
            "Zentrik Ajan — sunucuya ulaşılamıyor: bağlantı koptu [31m son"},
        GorunumSatiri{"gecersizBaytlar",
                      {AjanDurumu::ulasilamiyor,
                       {},
                       "a\xff"
                       "b",
                       {}},
                      "Zentrik Ajan — sunucuya ulaşılamıyor: a\xEF\xBF\xBD"
                      "b"},
        GorunumSatiri{"uzunHata", {AjanDurumu::ulasilamiyor, {}, uzunHata, {}}, uzunHataIpucu},
        GorunumSatiri{"tamSigan",
                      {AjanDurumu::ulasilamiyor, {}, std::string(127 - 38, 'y'), {}},
                      "Zentrik Ajan — sunucuya ulaşılamıyor: " + std::string(127 - 38, 'y')},
        GorunumSatiri{
            "vekilCiftiBolunmez",
            {AjanDurumu::ulasilamiyor,
             {},
             std::string(127 - 38 - 2, 'z') + yaziciSimgesi + "z",
             {}},
            "Zentrik Ajan — sunucuya ulaşılamıyor: " + std::string(127 - 38 - 2, 'z') + "…"},
        GorunumSatiri{
            "kesimdekiBosluk",
            {AjanDurumu::ulasilamiyor, {}, std::string(127 - 38 - 2, 'z') + " uzun", {}},
            "Zentrik Ajan — sunucuya ulaşılamıyor: " + std::string(127 - 38 - 2, 'z') + "…"}));

// Uses a suite name of its own, since gtest does not let a plain TEST share one with the fixture
// DurumGorunumuTest. A new state has to be added to this list by hand, and to the count below.
TEST(DurumGorunumu, HerDurumunKendiRengi) {
    std::set<std::tuple<uint8_t, uint8_t, uint8_t>> renkler;
    for (const AjanDurumu d : {AjanDurumu::basliyor, AjanDurumu::hazir, AjanDurumu::yazdiriyor,
                               AjanDurumu::ulasilamiyor, AjanDurumu::duruyor}) {
        const Renk r = durumGorunumu({d, {}, "", {}}).renk;
        renkler.insert({r.kirmizi, r.yesil, r.mavi});
    }
    // A set drops duplicates, so two states with the same colour would leave fewer than five.
    EXPECT_EQ(renkler.size(), 5u);
}

}  // namespace
}  // namespace zentrik
