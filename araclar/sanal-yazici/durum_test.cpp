/*
 * Checks the printer's status model and the stream splitter, on fixed inputs and without a network
 * or a clock. YaziciDurumu takes the events of a numbered connection through isle, each call with
 * its own time. gidecek then returns the answers due by a given time, bitti tells whether any are
 * still to come, and kapat ends the connection and returns its counts. The KomutAkisi test covers
 * the step before that, from raw bytes to those events, and compares whole event lists.
 */
#include "araclar/sanal-yazici/durum.hpp"

#include <gtest/gtest.h>

#include "araclar/sanal-yazici/komut_akisi.hpp"
#include "temel/metin.hpp"

namespace zentrik::sanal {

// For failures: "veri 12", "soru 1", "kimlik \"abcd\"".
// NOLINTNEXTLINE(readability-identifier-naming): the name gtest looks for
void PrintTo(const AkisOlayi& o, std::ostream* os) {
    // gtest finds this overload by argument-dependent lookup, so it has to stay in the namespace
    // of AkisOlayi; inside the unnamed namespace below it would not be found.
    switch (o.tur) {
        case AkisOlayi::Tur::baskiVerisi:
            *os << "veri " << o.bayt;
            break;
        case AkisOlayi::Tur::durumSorusu:
            *os << "soru " << o.n;
            break;
        case AkisOlayi::Tur::islemKimligi:
            *os << "kimlik " << tirnakla(o.kimlik);
            break;
    }
}

namespace {

using namespace std::chrono_literals;
using Tur = AkisOlayi::Tur;

// Each of the three builders fills just the field its kind uses and leaves the others zero or
// empty, so that comparing whole events works.
AkisOlayi veri(size_t n) { return {Tur::baskiVerisi, n, 0, {}}; }
AkisOlayi soru(unsigned n) { return {Tur::durumSorusu, 0, n, {}}; }
AkisOlayi kimlik(std::string k) { return {Tur::islemKimligi, 0, 0, std::move(k)}; }

// Takes ints so that zero bytes can be written in the middle of a stream; a plain string literal
// would end at the first of them.
std::string baytlar(std::initializer_list<int> b) {
    std::string s;
    for (const int x : b) s += static_cast<char>(x);
    return s;
}

// The closing zero byte is appended on its own because a literal's terminator does not become part
// of the string. For "abcd" the answer is 7 bytes: 37 22 61 62 63 64 00.
std::string islemYaniti(const std::string& k) { return "\x37\x22" + k + std::string(1, '\0'); }

// For lists known to be valid; the rejected ones go to durumAyariOku directly so that their error
// can be read.
DurumAyari ayar(std::string_view liste) { return durumAyariOku(liste).value(); }

// A fixed instant. Time reaches the printer only as an argument, so a test can step to 499 ms and
// then 500 ms without sleeping.
const Zaman t0 = Zaman(std::chrono::hours(1000));

// DLE EOT 1 to 4 in each condition, and 5, which no printer answers.
TEST(YaziciDurumu, DurumSorularininYanitlari) {
    // The base answer is 0x12 and each condition adds bits to it: 0x1A is 0x12 with 0x08, 0x32
    // with 0x20, 0x72 with 0x60. Two conditions join their bits, so paper out (0x32) and open
    // cover (0x16) together give 0x36 for DLE EOT 2.
    const std::pair<const char*, std::string> durumlar[] = {
        {"", baytlar({0x12, 0x12, 0x12, 0x12})},
        {"kagit-yok", baytlar({0x1A, 0x32, 0x12, 0x72})},
        {"kagit-biter=0", baytlar({0x1A, 0x32, 0x12, 0x72})},
        {"kagit-biter=10", baytlar({0x12, 0x12, 0x12, 0x12})},
        {"kapak-acik", baytlar({0x1A, 0x16, 0x12, 0x12})},
        {"cevrimdisi", baytlar({0x1A, 0x12, 0x12, 0x12})},
        {"kesici-hatasi", baytlar({0x1A, 0x52, 0x1A, 0x12})},
        {"kagit-yok,kapak-acik", baytlar({0x1A, 0x36, 0x12, 0x72})},
        {"sessiz", ""},
        {"sessiz,kagit-yok", ""},
        {"onaysiz", baytlar({0x12, 0x12, 0x12, 0x12})},
        {"tek-istemci", baytlar({0x12, 0x12, 0x12, 0x12})},
    };
    for (const auto& [liste, yanit] : durumlar) {
        YaziciDurumu d(ayar(liste), 0);
        d.isle(1, {soru(1), soru(2), soru(3), soru(4), soru(5)}, t0);
        EXPECT_EQ(d.gidecek(1, t0), yanit) << liste;
        // Answers are handed over once; a second call at the same instant has nothing left.
        EXPECT_EQ(d.gidecek(1, t0), "") << liste;
        // Queries are recorded whether or not they were answered, which covers the silent printer
        // and the unanswered DLE EOT 5 as well.
        EXPECT_EQ(d.kapat(1).sorgular,
                  (std::vector<std::string>{"DLE EOT 1", "DLE EOT 2", "DLE EOT 3", "DLE EOT 4",
                                            "DLE EOT 5"}))
            << liste;
    }
}

TEST(YaziciDurumu, AyarOkuma) {
    DurumAyari hepsi;
    hepsi.kagitYok = hepsi.kapakAcik = hepsi.cevrimdisi = hepsi.kesiciHatasi = true;
    hepsi.sessiz = hepsi.onaysiz = hepsi.tekIstemci = true;
    hepsi.kagitBiter = 4096;
    // An empty list is valid and means the defaults, unlike the empty name left by a trailing
    // comma in the failing cases below.
    EXPECT_EQ(ayar(""), DurumAyari{});
    EXPECT_EQ(ayar("kagit-yok,kagit-biter=4096,kapak-acik,cevrimdisi,kesici-hatasi,sessiz,onaysiz,"
                   "tek-istemci"),
              hepsi);
    // A name without "=" is looked up as a plain condition, so "kagit-biter" alone is unknown;
    // once the "=" is there, the complaint is about the number.
    const std::pair<const char*, const char*> hatalar[] = {
        {"kagit-yokk", "bilinmeyen durum \"kagit-yokk\""},
        {"sessiz,", "bilinmeyen durum \"\""},
        {"kagit-biter", "bilinmeyen durum \"kagit-biter\""},
        {"kagit-biter=", "kagit-biter bir bayt sayisi ister: \"kagit-biter=\""},
        {"kagit-biter=-1", "kagit-biter bir bayt sayisi ister: \"kagit-biter=-1\""},
        {"kagit-biter=1k", "kagit-biter bir bayt sayisi ister: \"kagit-biter=1k\""},
    };
    for (const auto& [liste, hata] : hatalar) {
        const Sonuc<DurumAyari> a = durumAyariOku(liste);
        ASSERT_FALSE(a.has_value()) << liste;
        EXPECT_EQ(a.error().metin(), hata);
    }
}

// 1000 bytes a second: GS ( H is answered once everything before it, other
// connections' bytes included, has been printed, and not a moment before.
TEST(YaziciDurumu, IslemKimligiBasilinceYanitlanir) {
    YaziciDurumu d({}, 1000);
    d.isle(1, {veri(500), kimlik("abcd")}, t0);
    // These 250 bytes arrive at 100 ms but queue behind the first connection's 500, so they are
    // done at 500 + 250 = 750 ms, not at 350 ms.
    d.isle(2, {veri(250), kimlik("wxyz")}, t0 + 100ms);
    EXPECT_EQ(d.sonrakiAn(t0 + 100ms), t0 + 500ms);
    EXPECT_EQ(d.gidecek(1, t0 + 499ms), "");
    // The connection is not finished while its GS ( H still waits for print data ahead of it.
    EXPECT_FALSE(d.bitti(1, t0 + 499ms));
    EXPECT_EQ(d.gidecek(1, t0 + 500ms), islemYaniti("abcd"));
    EXPECT_TRUE(d.bitti(1, t0 + 500ms));
    // With the first answer gone, the next moment of interest is the other connection's; once that
    // is taken too, there is none.
    EXPECT_EQ(d.sonrakiAn(t0 + 600ms), t0 + 750ms);
    EXPECT_EQ(d.gidecek(2, t0 + 749ms), "");
    EXPECT_EQ(d.gidecek(2, t0 + 750ms), islemYaniti("wxyz"));
    EXPECT_EQ(d.sonrakiAn(t0 + 750ms), std::nullopt);

    const BaglantiSayimi s = d.kapat(1);
    EXPECT_EQ(s.basilan, 500u);
    EXPECT_EQ(s.basilmayan, 0u);
    EXPECT_EQ(s.sorgular, std::vector<std::string>{"GS ( H abcd"});

    // An idle printer saves up no time: this waits its full 200 ms.
    d.isle(3, {veri(200), kimlik("3333")}, t0 + 10s);
    // The printer last worked at 750 ms, and the 200 bytes are timed from their arrival at 10 s.
    EXPECT_EQ(d.gidecek(3, t0 + 10s + 199ms), "");
    EXPECT_EQ(d.gidecek(3, t0 + 10s + 200ms), islemYaniti("3333"));
}

TEST(YaziciDurumu, AninidaBasanYaziciHemenYanitlar) {
    YaziciDurumu d({}, 0);
    d.isle(1, {soru(1), veri(100000), kimlik("abcd"), soru(4)}, t0);
    // At speed 0 all three answers are due at once and keep the order of their queries.
    EXPECT_EQ(d.gidecek(1, t0), "\x12" + islemYaniti("abcd") + "\x12");
    EXPECT_EQ(d.kapat(1).basilan, 100000u);
}

// The paper ends part way: the rest stays in the buffer, GS ( H is never
// answered, the status says paper end from then on, and the next
// connection finds the printer as it was left.
TEST(YaziciDurumu, KagitBitinceKalaniTampondaKalir) {
    // At 1000 bytes a second the 300 bytes of paper last until 300 ms, with 200 of the 500 bytes
    // still unprinted.
    YaziciDurumu d(ayar("kagit-biter=300"), 1000);
    d.isle(1, {soru(4), veri(500), kimlik("abcd")}, t0);
    EXPECT_EQ(d.gidecek(1, t0), "\x12");
    d.isle(1, {soru(4)}, t0 + 299ms);
    EXPECT_EQ(d.gidecek(1, t0 + 299ms), "\x12");
    // The end of the paper counts as a next moment too, although no answer falls due then.
    EXPECT_EQ(d.sonrakiAn(t0 + 299ms), t0 + 300ms);
    // Finished although GS ( H was not answered: without paper its turn cannot come, so waiting
    // longer would bring nothing.
    EXPECT_TRUE(d.bitti(1, t0 + 300ms));
    d.isle(1, {soru(1), soru(2), soru(4)}, t0 + 300ms);
    // The three status answers were settled when isle took the queries; asking 9.7 s later adds no
    // answer to the GS ( H.
    EXPECT_EQ(d.gidecek(1, t0 + 10s), baytlar({0x1A, 0x32, 0x72}));
    EXPECT_EQ(d.sonrakiAn(t0 + 10s), std::nullopt);
    const BaglantiSayimi s1 = d.kapat(1);
    EXPECT_EQ(s1.basilan, 300u);
    EXPECT_EQ(s1.basilmayan, 200u);

    d.isle(2, {soru(4), veri(10), kimlik("wxyz")}, t0 + 20s);
    // Only the status byte comes back, since the 10 bytes ahead of the id cannot be printed.
    EXPECT_EQ(d.gidecek(2, t0 + 30s), "\x72");
    const BaglantiSayimi s2 = d.kapat(2);
    EXPECT_EQ(s2.basilan, 0u);
    EXPECT_EQ(s2.basilmayan, 10u);
}

// What each condition prints of 100 bytes followed by GS ( H, and what it sends back.
TEST(YaziciDurumu, KosullaraGoreBaskiVeOnay) {
    struct Durum {
        const char* liste;
        uint64_t basilan;
        std::string yanit;
    };
    // The pair 100 and 101 marks the boundary: paper that runs out exactly with the last byte
    // already holds back the answer. "onaysiz" prints everything and drops just this answer, while
    // the first test shows it still answers DLE EOT.
    const Durum durumlar[] = {
        {"", 100, islemYaniti("abcd")},
        {"kagit-biter=100", 100, ""},  // the paper ends with the last byte
        {"kagit-biter=101", 100, islemYaniti("abcd")},
        {"kagit-biter=40", 40, ""},
        {"kagit-yok", 0, ""},
        {"kapak-acik", 0, ""},
        {"cevrimdisi", 0, ""},
        {"kesici-hatasi", 0, ""},
        {"sessiz", 100, ""},
        {"onaysiz", 100, ""},
        {"tek-istemci", 100, islemYaniti("abcd")},
    };
    for (const Durum& x : durumlar) {
        YaziciDurumu d(ayar(x.liste), 0);
        // The data comes as two events so that a limit of 40 falls inside the first one, and the
        // count has to stop part way through it.
        d.isle(7, {veri(60), veri(40), kimlik("abcd")}, t0);
        EXPECT_EQ(d.gidecek(7, t0), x.yanit) << x.liste;
        EXPECT_TRUE(d.bitti(7, t0)) << x.liste;
        const BaglantiSayimi s = d.kapat(7);
        EXPECT_EQ(s.basilan, x.basilan) << x.liste;
        EXPECT_EQ(s.basilmayan, 100 - x.basilan) << x.liste;
        EXPECT_EQ(s.sorgular, std::vector<std::string>{"GS ( H abcd"}) << x.liste;
    }
}

// A connection that ends before its GS ( H is reached gets nothing later,
// and an id with control bytes is recorded escaped.
TEST(YaziciDurumu, KapananBaglantiyaYanitGitmez) {
    YaziciDurumu d({}, 1000);
    // The length 3 covers "a\nb", and the fourth id byte is added as a char. Closing at once
    // leaves 100 ms of printing ahead of the id.
    d.isle(1, {veri(100), kimlik(std::string("a\nb", 3) + '\x01')}, t0);
    EXPECT_EQ(d.kapat(1).sorgular, std::vector<std::string>{"GS ( H a\\nb\\x01"});
    EXPECT_EQ(d.gidecek(1, t0 + 1s), "");
}

// Split at every offset, the stream gives what it gives whole: pieces that
// look like queries inside images and parameters stay print data.
TEST(KomutAkisi, YalnizcaKomutSinirindakiSorgular) {
    const std::string sorgu = baytlar({0x10, 0x04, 0x01});
    // The id itself ends in DLE EOT, which must not be taken for the start of a query.
    const std::string onay = baytlar({0x1d, 0x28, 0x48, 0x06, 0x00, 0x30, 0x30}) + "ab\x10\x04";
    // The image needs 2 * 7 = 14 bytes, which the case below fills with a 3-byte query and an
    // 11-byte GS ( H.
    const std::string raster = baytlar({0x1d, 'v', '0', 0, 2, 0, 7, 0});  // 2 x 7 bytes
    struct Durum {
        const char* ad;
        std::string akis;
        std::vector<AkisOlayi> olaylar;
    };
    // Expected counts are sums of whole pieces. For the image: 2 for ESC @, 8 of header, 14 of
    // image and 1 for LF make 25. In the long GS ( H, 03 01 means 3 + 256 = 259 parameter bytes,
    // 264 with the 5 in front. The last case ends inside a DLE EOT, which yields no event.
    const Durum durumlar[] = {
        {"sorgular",
         sorgu + "x" + onay + baytlar({0x10, 0x04, 0x04}),
         {soru(1), veri(1), kimlik("ab\x10\x04"), soru(4)}},
        {"resmin icinde",
         "\x1b@" + raster + sorgu + onay.substr(0, 11) + "\n" + sorgu,
         {veri(2 + 8 + 14 + 1), soru(1)}},
        {"parametre olarak", baytlar({0x1b, '!', 0x10, 0x04, 0x02}) + sorgu, {veri(5), soru(1)}},
        {"baska bir GS ( H",
         baytlar({0x1d, 0x28, 0x48, 0x06, 0x00, 0x30, 0x31}) + "abcd" + sorgu,
         {veri(11), soru(1)}},
        {"uzun GS ( H",
         baytlar({0x1d, 0x28, 0x48, 0x03, 0x01}) + std::string(259, '\x10') + sorgu,
         {veri(264), soru(1)}},
        {"GS ( E",
         baytlar({0x1d, 0x28, 0x45, 0x03, 0x00, 0x10, 0x04, 0x01}) + sorgu,
         {veri(8), soru(1)}},
        {"yarim kalan", sorgu + baytlar({0x10, 0x04}), {soru(1)}},
    };
    for (const Durum& x : durumlar) {
        KomutAkisi butun;
        EXPECT_EQ(butun.ekle(x.akis), x.olaylar) << x.ad;
        for (size_t bol = 1; bol < x.akis.size(); ++bol) {
            KomutAkisi a;
            std::vector<AkisOlayi> olaylar = a.ekle(std::string_view(x.akis).substr(0, bol));
            for (AkisOlayi& o : a.ekle(std::string_view(x.akis).substr(bol))) {
                // A split inside print data gives one event from each call, because merging
                // happens only within a call; joining them here makes the list comparable with the
                // unsplit one.
                if (!olaylar.empty() && o.tur == Tur::baskiVerisi &&
                    olaylar.back().tur == Tur::baskiVerisi) {
                    olaylar.back().bayt += o.bayt;
                } else {
                    olaylar.push_back(std::move(o));
                }
            }
            EXPECT_EQ(olaylar, x.olaylar) << x.ad << ", " << bol << ". baytta bolundu";
        }
    }
}

}  // namespace
}  // namespace zentrik::sanal
