#include "ajan/durum.hpp"

#include <gtest/gtest.h>

#include <set>

#include "temel/metin.hpp"
#include "temel/zaman.hpp"

namespace zentrik {
namespace {

struct GorunumSatiri {
    const char* ad;
    DurumBilgisi durum;
    std::string ipucu;
};

// NOLINTNEXTLINE(readability-identifier-naming): the name gtest looks for
void PrintTo(const GorunumSatiri& s, std::ostream* os) { *os << s.ad; }

std::vector<Yazici> yazicilar(size_t n) {
    std::vector<Yazici> o;
    for (size_t i = 0; i < n; ++i) o.push_back({"Y" + std::to_string(i), YaziciDurumu::hazir});
    return o;
}

class DurumGorunumuTest : public ::testing::TestWithParam<GorunumSatiri> {};

TEST_P(DurumGorunumuTest, Ipucu) {
    const DurumGorunumu g = durumGorunumu(GetParam().durum);
    EXPECT_EQ(g.ipucu, GetParam().ipucu);
    EXPECT_LE(utf16ya(g.ipucu).size(), ipucuSiniri);
}

const std::string uzunHata = "sunucu 503: " + std::string(200, 'x');
// 127 units: the name and state, ": ", then the error cut to leave room for "…".
const std::string uzunHataIpucu =
    "Zentrik Ajan — sunucuya ulaşılamıyor: " + uzunHata.substr(0, 127 - 38 - 1) + "…";
// U+1F5A8 takes two UTF-16 units: a cut must not split it.
const std::string yaziciSimgesi = "\xF0\x9F\x96\xA8";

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

const AjanKunyesi kunye{"https://ornek.test/zentrik", "ajan-7", "1.4.2", "C:\\Zentrik\\ajan.json",
                        "C:\\Zentrik\\ajan.log"};
const std::string kunyeSatirlari =
    "Sunucu: https://ornek.test/zentrik\n"
    "Ajan kimliği: ajan-7\n"
    "Sürüm: 1.4.2\n"
    "Ayar dosyası: C:\\Zentrik\\ajan.json\n"
    "Günlük: C:\\Zentrik\\ajan.log\n";
const DuvarZamani isAni = DuvarZamani{} + std::chrono::hours(24 * 20000);
const std::string isAniMetni = takvimMetni(isAni);

struct MetinSatiri {
    const char* ad;
    AjanKunyesi kunye;
    DurumBilgisi durum;
    std::string metin;
};

// NOLINTNEXTLINE(readability-identifier-naming): the name gtest looks for
void PrintTo(const MetinSatiri& s, std::ostream* os) { *os << s.ad; }

class DurumMetniTest : public ::testing::TestWithParam<MetinSatiri> {};

TEST_P(DurumMetniTest, Metin) {
    EXPECT_EQ(durumMetni(GetParam().kunye, GetParam().durum), GetParam().metin);
}

const std::string uzunAd = "Kasa " + std::string(400, 'k');
std::vector<Yazici> yirmiIki() {
    std::vector<Yazici> o = yazicilar(22);
    o[1].Durum = YaziciDurumu::cevrimdisi;
    return o;
}
std::string yirmiYaziciSatiri() {
    std::string o = "  Y0: hazir\n  Y1: cevrimdisi\n";
    for (int i = 2; i < 20; ++i) o += "  Y" + std::to_string(i) + ": hazir\n";
    return o + "  … ve 2 yazıcı daha\n";
}

INSTANTIATE_TEST_SUITE_P(
    Tablo, DurumMetniTest,
    ::testing::Values(
        MetinSatiri{
            "hazir",
            kunye,
            {AjanDurumu::hazir,
             std::vector<Yazici>{{"Kasa", YaziciDurumu::hazir}, {"Mutfak", YaziciDurumu::kagitYok}},
             "", SonIs{"is-41", isAni, true, ""}},
            "Durum: hazır, 2 yazıcı\n" + kunyeSatirlari +
                "Yazıcılar:\n  Kasa: hazir\n  Mutfak: kagit-yok\n"
                "Son iş: is-41, " +
                isAniMetni + ", basıldı"},
        MetinSatiri{"basliyor",
                    {"http://127.0.0.1:8080", "", "unknown", "/ev/.zentrik/ajan.json",
                     "/ev/.zentrik/ajan.log"},
                    {},
                    "Durum: başlıyor\n"
                    "Sunucu: http://127.0.0.1:8080\n"
                    "Ajan kimliği: bilinmiyor\n"
                    "Sürüm: unknown\n"
                    "Ayar dosyası: /ev/.zentrik/ajan.json\n"
                    "Günlük: /ev/.zentrik/ajan.log\n"
                    "Yazıcılar: henüz bildirilmedi\n"
                    "Son iş: yok"},
        MetinSatiri{"ulasilamiyorBasilamadi",
                    kunye,
                    {AjanDurumu::ulasilamiyor, std::vector<Yazici>{}, "sunucu 503:\r\n bakım",
                     SonIs{"B", isAni, false, "tcp:10.0.0.9:9100\tbağlanılamadı\x1b[0m"}},
                    "Durum: sunucuya ulaşılamıyor: sunucu 503: bakım\n" + kunyeSatirlari +
                        "Yazıcılar: yok\n"
                        "Son iş: B, " +
                        isAniMetni + ", basılamadı: tcp:10.0.0.9:9100 bağlanılamadı [0m"},
        MetinSatiri{
            "disMetinlerTekSatir",
            {"https://ornek.test", "ajan\n7", "1.4.2", "C:\\Z\\ajan.json", "C:\\Z\\ajan.log"},
            {AjanDurumu::yazdiriyor,
             std::vector<Yazici>{{"Kasa\r\nSahte: hazir", YaziciDurumu::hata},
                                 {uzunAd, YaziciDurumu::hazir}},
             "",
             SonIs{"\x7f"
                   "C\x85"
                   "D\xff",
                   isAni, false, ""}},
            "Durum: yazdırıyor\n"
            "Sunucu: https://ornek.test\n"
            "Ajan kimliği: ajan 7\n"
            "Sürüm: 1.4.2\n"
            "Ayar dosyası: C:\\Z\\ajan.json\n"
            "Günlük: C:\\Z\\ajan.log\n"
            "Yazıcılar:\n"
            "  Kasa Sahte: hazir: hata\n"
            "  " +
                uzunAd.substr(0, 299) +
                "…: hazir\n"
                "Son iş: C\xEF\xBF\xBD"
                "D\xEF\xBF\xBD, " +
                isAniMetni + ", basılamadı"},
        MetinSatiri{"yirmidenFazlaYazici",
                    kunye,
                    {AjanDurumu::duruyor, yirmiIki(), "", {}},
                    "Durum: duruyor\n" + kunyeSatirlari + "Yazıcılar:\n" + yirmiYaziciSatiri() +
                        "Son iş: yok"},
        MetinSatiri{"uzunHata",
                    kunye,
                    {AjanDurumu::ulasilamiyor, {}, std::string(400, 'h'), {}},
                    "Durum: sunucuya ulaşılamıyor: " + std::string(300 - 30 - 1, 'h') + "…\n" +
                        kunyeSatirlari + "Yazıcılar: henüz bildirilmedi\nSon iş: yok"}),
    [](const auto& i) { return std::string(i.param.ad); });

TEST(DurumGorunumu, HerDurumunKendiRengi) {
    std::set<std::tuple<uint8_t, uint8_t, uint8_t>> renkler;
    for (const AjanDurumu d : {AjanDurumu::basliyor, AjanDurumu::hazir, AjanDurumu::yazdiriyor,
                               AjanDurumu::ulasilamiyor, AjanDurumu::duruyor}) {
        const Renk r = durumGorunumu({d, {}, "", {}}).renk;
        renkler.insert({r.kirmizi, r.yesil, r.mavi});
    }
    EXPECT_EQ(renkler.size(), 5u);
}

}  // namespace
}  // namespace zentrik
