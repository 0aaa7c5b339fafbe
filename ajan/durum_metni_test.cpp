/*
 * Compares the whole text of durumMetni, line by line and in order, with the expected text of each
 * table row. Most rows share one set of agent facts and their ready-made lines, so that a row
 * spells out only its state, printers and last job. Any change to a label, the order of lines or a
 * limit therefore shows up in several rows at once.
 */
#include "ajan/durum_metni.hpp"

#include <gtest/gtest.h>

#include "temel/zaman.hpp"

namespace zentrik {
namespace {

// Gives `n` ready printers named Y0, Y1 and so on; the numbers let a row check both the order and
// where the list stops.
std::vector<Yazici> yazicilar(size_t n) {
    std::vector<Yazici> o;
    for (size_t i = 0; i < n; ++i) o.push_back({"Y" + std::to_string(i), YaziciDurumu::hazir});
    return o;
}

const AjanKunyesi kunye{"https://ornek.test/zentrik", "ajan-7", "1.4.2", "C:\\Zentrik\\ajan.json",
                        "C:\\Zentrik\\ajan.log"};
// The lines that `kunye` must produce; the two have to be changed together.
const std::string kunyeSatirlari =
    "Sunucu: https://ornek.test/zentrik\n"
    "Ajan kimliği: ajan-7\n"
    "Sürüm: 1.4.2\n"
    "Ayar dosyası: C:\\Zentrik\\ajan.json\n"
    "Günlük: C:\\Zentrik\\ajan.log\n";
// A fixed moment, 20000 days after the clock's epoch, so that the rows do not depend on when they
// run.
const DuvarZamani isAni = DuvarZamani{} + std::chrono::hours(24 * 20000);
// The time is shown in local time, so the expected text comes from the same function instead of a
// literal that would hold in one time zone only. The rows thus check where the time stands, not
// how it is formatted.
const std::string isAniMetni = takvimMetni(isAni);

// One row of the table; `ad` serves both as the test's name and as what PrintTo shows.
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

// 405 ASCII characters, so bytes and UTF-16 units agree: the row that uses it expects the first
// 299 and an ellipsis, 300 in all.
const std::string uzunAd = "Kasa " + std::string(400, 'k');
// Two printers more than the window lists. The second one is offline, which shows that each line
// carries its own printer's status.
std::vector<Yazici> yirmiIki() {
    std::vector<Yazici> o = yazicilar(22);
    o[1].Durum = YaziciDurumu::cevrimdisi;
    return o;
}
// The lines expected for yirmiIki: Y0 and Y1 written out, Y2 to Y19 from the loop, then the count
// of the 2 left over.
std::string yirmiYaziciSatiri() {
    std::string o = "  Y0: hazir\n  Y1: cevrimdisi\n";
    for (int i = 2; i < 20; ++i) o += "  Y" + std::to_string(i) + ": hazir\n";
    return o + "  … ve 2 yazıcı daha\n";
}

// A typed empty vector means a report without printers ("yok"), while a bare {} means no report
// yet. The row disMetinlerTekSatir puts line breaks in a printer's name, which must not start a
// line that looks like another printer, and invalid bytes, which become U+FFFD. In uzunHata the
// label, state and colon take 30 units, so 269 h's and the ellipsis fill the 300. The lambda at
// the end names the tests after `ad`, which must therefore be unique and hold only ASCII letters,
// digits or underscores.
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
        MetinSatiri{
            "agYazicilari",
            kunye,
            {AjanDurumu::hazir,
             std::vector<Yazici>{{"Ofis", YaziciDurumu::hazir}},
             "",
             {},
             {{"10.0.0.9:9100", YaziciDurumu::hazir}, {"[fe80::1]:9100", YaziciDurumu::kagitYok}}},
            "Durum: yazıcıda kağıt yok: tcp:[fe80::1]:9100\n" + kunyeSatirlari +
                "Yazıcılar:\n  Ofis: hazir\n"
                "Ağ yazıcıları:\n  tcp:10.0.0.9:9100: hazir\n"
                "  tcp:[fe80::1]:9100: kagit-yok\n"
                "Son iş: yok"},
        MetinSatiri{"uzunHata",
                    kunye,
                    {AjanDurumu::ulasilamiyor, {}, std::string(400, 'h'), {}},
                    "Durum: sunucuya ulaşılamıyor: " + std::string(300 - 30 - 1, 'h') + "…\n" +
                        kunyeSatirlari + "Yazıcılar: henüz bildirilmedi\nSon iş: yok"}),
    [](const auto& i) { return std::string(i.param.ad); });

}  // namespace
}  // namespace zentrik
