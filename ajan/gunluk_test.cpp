#include "ajan/gunluk.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <thread>

#include "temel/zaman.hpp"
#include "testler/bellek_akis.hpp"
#include "testler/gecici_dizin.hpp"
#include "testler/gunluk_mesajlari.hpp"
#include "testler/sanal_saat.hpp"

namespace zentrik {
namespace {

using test::zamansiz;

using ::testing::HasSubstr;

// A file in memory whose operations can be made to fail.
class SahteDosya final : public Dosya {
  public:
    std::string icerik;
    // The one offset that Seek and Write share. Truncate leaves it alone, so code that empties the
    // file without seeking back shows up as zero bytes before the next text.
    size_t konum = 0;
    bool truncateBozuk = false, seekBozuk = false, kapali = false;
    size_t yazmaSiniri = SIZE_MAX;  // bytes a write takes before it fails

    Hata Close() override {
        kapali = true;
        return {};
    }
    // A refused seek returns before konum changes, so the next write would still land at the old
    // offset.
    Sonuc<int64_t> Seek(int64_t k, Nereden n) override {
        if (seekBozuk) return hataDon(Hata("seek bozuk"));
        const int64_t taban = n == Nereden::bas   ? 0
                              : n == Nereden::son ? static_cast<int64_t>(icerik.size())
                                                  : static_cast<int64_t>(konum);
        konum = static_cast<size_t>(taban + k);
        return static_cast<int64_t>(konum);
    }
    Hata Truncate(int64_t boyut) override {
        if (truncateBozuk) return Hata("truncate bozuk");
        icerik.resize(static_cast<size_t>(boyut));
        return {};
    }
    // A write over yazmaSiniri keeps its first n bytes and reports both n and the error, like a
    // disk that fills up midway. The resize comes first because replace needs konum to lie within
    // the text.
    YazmaSonucu Write(std::string_view veri) override {
        const size_t n = std::min(veri.size(), yazmaSiniri);
        if (icerik.size() < konum + n) icerik.resize(konum + n);
        icerik.replace(konum, n, veri.substr(0, n));
        konum += n;
        if (n < veri.size()) return {n, Hata("disk dolu")};
        return {n, {}};
    }
};

// Writes to the first `kalan` bytes it is given, then fails.
class BozukYazar final : public Yazar {
  public:
    // kabul is a limit for each call, not a total that runs down. With hataVer false a longer text
    // gives a short count and no error, the case a caller can miss if it looks at the error alone.
    explicit BozukYazar(size_t kabul = 0, bool hataVer = true) : kabul_(kabul), hata_(hataVer) {}
    YazmaSonucu Write(std::string_view veri) override {
        alinan.append(veri.substr(0, std::min(kabul_, veri.size())));
        if (veri.size() <= kabul_) return {veri.size(), {}};
        return {kabul_, hata_ ? Hata("yazilamadi") : Hata()};
    }
    std::string alinan;

  private:
    size_t kabul_;
    bool hata_;
};

// The stamp is 20 bytes with its closing space, so a one-letter line takes 22 with its newline.
// The seconds may start with 6 to admit a leap second.
constexpr const char* kSatir = "[0-9]{4}/[01][0-9]/[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] ";

TEST(SinirliDosya, SiniraEsitToplamBosaltmazFazlasiBosaltir) {
    auto sahte = std::make_unique<SahteDosya>();
    SahteDosya& f = *sahte;
    // The last argument is the length the file already has. The reference f stays usable only
    // while d, the new owner, lives.
    sinirliDosya d(std::move(sahte), 10, 0);
    EXPECT_EQ(d.Write("12345").yazilan, 5u);
    EXPECT_EQ(d.Write("67890").yazilan, 5u);
    EXPECT_EQ(f.icerik, "1234567890");
    // An empty write at the cap adds nothing, 10 + 0 = 10, so it must not cost the file its
    // content.
    EXPECT_EQ(d.Write("").yazilan, 0u);
    EXPECT_EQ(f.icerik, "1234567890");
    EXPECT_EQ(d.Write("a").yazilan, 1u);
    EXPECT_EQ(f.icerik, "a");

    // Longer than the cap: emptied, then written whole; the next line empties again.
    const std::string uzun(25, 'u');
    EXPECT_EQ(d.Write(uzun).yazilan, 25u);
    EXPECT_EQ(f.icerik, uzun);
    EXPECT_EQ(d.Write("b").yazilan, 1u);
    EXPECT_EQ(f.icerik, "b");
    EXPECT_FALSE(d.Close());
    EXPECT_TRUE(f.kapali);
}

TEST(SinirliDosya, BosaltmaBasarisizsaSatirYazilmazSonrakiYenidenDener) {
    for (const bool truncateBozuk : {true, false}) {
        auto sahte = std::make_unique<SahteDosya>();
        SahteDosya& f = *sahte;
        f.icerik = "12345678";
        // The offset matches the existing 8 bytes, so a retry that skipped the seek would write at
        // 8 and not at 0.
        f.konum = 8;
        sinirliDosya d(std::move(sahte), 10, 8);
        f.truncateBozuk = truncateBozuk;
        f.seekBozuk = !truncateBozuk;
        // 8 + 3 = 11 passes the cap of 10, so this write has to empty the file first, and either
        // step of that can fail.
        const YazmaSonucu s = d.Write("abc");
        EXPECT_EQ(s.yazilan, 0u);
        EXPECT_EQ(s.hata.metin(), truncateBozuk ? "truncate bozuk" : "seek bozuk");
        // Truncation comes before the seek: when it fails the old text survives, and when only the
        // seek fails the text is already gone.
        EXPECT_EQ(f.icerik, truncateBozuk ? "12345678" : "");

        f.truncateBozuk = f.seekBozuk = false;
        // The counter must still stand at 8 after either failure. Were it cleared before the seek
        // succeeded, this write would skip the emptying and put its text after eight zero bytes.
        EXPECT_FALSE(d.Write("abc").hata);
        EXPECT_EQ(f.icerik, "abc");
    }
}

TEST(SinirliDosya, YarimKalanYazmaSayacaEklenir) {
    auto sahte = std::make_unique<SahteDosya>();
    SahteDosya& f = *sahte;
    sinirliDosya d(std::move(sahte), 10, 0);
    f.yazmaSiniri = 4;
    // Only the 4 bytes that arrived may count. Counting all 6 would empty the file at the next
    // write (12 > 10); counting none would let the later "x" in without emptying (7 <= 10).
    const YazmaSonucu s = d.Write("123456");
    EXPECT_EQ(s.yazilan, 4u);
    EXPECT_EQ(s.hata.metin(), "disk dolu");
    f.yazmaSiniri = SIZE_MAX;
    EXPECT_EQ(d.Write("789012").yazilan, 6u);  // 4 + 6 = 10: still within the cap
    EXPECT_EQ(f.icerik, "1234789012");
    EXPECT_EQ(d.Write("x").yazilan, 1u);
    EXPECT_EQ(f.icerik, "x");
}

TEST(CokluYazar, DosyayaYazilamayanSatirKonsolaDaGitmez) {
    auto konsol = std::make_shared<test::BellekYazar>();
    // The line is 6 bytes, so all three cases fall short. The last reports no error, and the
    // fan-out must turn the short count into one itself.
    for (const auto& [kabul, hataVer] : {std::pair{0u, true}, {3u, true}, {3u, false}}) {
        auto dosya = std::make_shared<BozukYazar>(kabul, hataVer);
        CokluYazar c{dosya, konsol};
        const YazmaSonucu s = c.Write("satir\n");
        EXPECT_TRUE(s.hata);
        EXPECT_EQ(s.yazilan, kabul);
        EXPECT_EQ(konsol->metin(), "");
    }
}

TEST(CokluYazar, KonsolHatasiDosyadakiSatiriBozmaz) {
    auto dosya = std::make_shared<test::BellekYazar>();
    // Refuses every non-empty line. Being second in the list, it is reached after the file has its
    // line, and its error must not stop the next one.
    auto konsol = std::make_shared<BozukYazar>();
    Gunluk g(
        std::make_shared<CokluYazar>(std::initializer_list<std::shared_ptr<Yazar>>{dosya, konsol}));
    g.yaz("bir");
    g.yaz("iki");
    EXPECT_EQ(zamansiz(dosya->metin()), "bir\niki\n");
}

TEST(Gunluk, SatirBicimi) {
    auto hedef = std::make_shared<test::BellekYazar>();
    Gunluk g(hedef);
    g.yaz("zentrik ajan basladi");
    // std::regex: GoogleTest's own matcher lacks character classes on Windows.
    EXPECT_TRUE(std::regex_match(hedef->metin(),
                                 std::regex(std::string(kSatir) + "zentrik ajan basladi\n")))
        << hedef->metin();
    // A text that already ends in a newline gets no second one, and an empty text still makes a
    // line of its own.
    g.yaz("satir sonu var\n");
    g.yaz("");
    EXPECT_EQ(zamansiz(hedef->metin()), "zentrik ajan basladi\nsatir sonu var\n\n");
}

// Only the stamp follows the wall clock, a step back included.
TEST(Gunluk, DamgaDuvarSaatinden) {
    auto hedef = std::make_shared<test::BellekYazar>();
    auto saat = std::make_shared<test::SanalSaat>();
    Gunluk g(hedef, saat);
    // Builds the expected stamp from the same clock the log reads, so it has to be called before
    // each line and again after the clock moves.
    const auto damga = [&] {
        const std::tm t = yerelTakvim(saat->duvar());
        char s[80];
        std::snprintf(s, sizeof s, "%04d/%02d/%02d %02d:%02d:%02d ", t.tm_year + 1900, t.tm_mon + 1,
                      t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
        return std::string(s);
    };
    const std::string once = damga();
    g.yaz("a");
    // More than a day, so the date changes too. The inequality below proves that the two stamps
    // really differ.
    saat->duvariKaydir(-std::chrono::hours(25));
    const std::string sonra = damga();
    g.yaz("b");
    EXPECT_NE(once, sonra);
    EXPECT_EQ(hedef->metin(), once + "a\n" + sonra + "b\n");
}

TEST(Gunluk, SatirlarBirbirineKarismaz) {
    auto hedef = std::make_shared<test::BellekYazar>();
    Gunluk g(hedef);
    std::vector<std::thread> isler;
    for (int i = 0; i < 4; ++i) {
        isler.emplace_back([&, i] {
            // Each thread repeats its own letter, so two lines run together show as a mixed or
            // overlong line, and a lost one as a total under 4 x 200 = 800.
            for (int j = 0; j < 200; ++j) g.yaz(std::string(50, static_cast<char>('a' + i)));
        });
    }
    // The threads use locals by reference, and the text is complete only once they have all ended.
    for (auto& t : isler) t.join();
    std::istringstream satirlar(zamansiz(hedef->metin()));
    int sayi = 0;
    for (std::string s; std::getline(satirlar, s); ++sayi) {
        ASSERT_EQ(s, std::string(50, s[0]));
    }
    EXPECT_EQ(sayi, 800);
}

class GunlukAcma : public ::testing::Test {
  protected:
    test::GeciciDizin d;
    // Neither level exists at the start, so the opener has to create both. The members build on
    // one another, d then dizin then yol, and must stay declared in that order.
    std::string dizin = d.yol("alt/ayar");
    std::string yol = yolBirlestir(dizin, "ajan.log");
    std::shared_ptr<test::BellekYazar> konsol = std::make_shared<test::BellekYazar>();

    AcikGunluk ac(int64_t sinir) {
        Sonuc<AcikGunluk> g = gunlukAcSinirli(dizin, sinir, konsol);
        EXPECT_TRUE(g) << g.error().metin();
        return std::move(*g);
    }
    // ASSERT needs a void function and leaves only this helper, so a failed setup does not end the
    // calling test.
    void onceYaz(const std::string& icerik) {
        ASSERT_FALSE(dizinleriOlustur(dizin));
        ASSERT_FALSE(dosyaYaz(yol, icerik));
    }
    std::string dosya() { return dosyaOku(yol).value(); }
};

TEST_F(GunlukAcma, DizinVeDosyayiOlusturupHerSatiriIkiYereYazar) {
    AcikGunluk g = ac(gunlukSiniri);
    g.gunluk->yaz("bir");
    g.gunluk->yaz("iki");
    EXPECT_FALSE(g.kapatici->Close());
    // Equal with stamps included: a line is stamped once and the same bytes go to both places.
    EXPECT_EQ(konsol->metin(), dosya());
    EXPECT_EQ(zamansiz(dosya()), "bir\niki\n");
}

TEST_F(GunlukAcma, YenidenBaslayincaSonunaEkler) {
    onceYaz("eski satir\n");
    AcikGunluk g = ac(gunlukSiniri);
    g.gunluk->yaz("yeni");
    ASSERT_EQ(g.kapatici->Close().metin(), "");
    EXPECT_EQ(zamansiz(dosya()), "eski satir\nyeni\n");
}

TEST_F(GunlukAcma, SinirdakiDosyaKalirIlkSatirBosaltir) {
    onceYaz(std::string(30, 'e'));
    AcikGunluk g = ac(30);
    EXPECT_EQ(dosya(), std::string(30, 'e'));
    // The 30 bytes found at opening count towards the cap: 30 + 22 = 52 > 30, so the old text
    // goes.
    g.gunluk->yaz("x");
    ASSERT_EQ(g.kapatici->Close().metin(), "");
    EXPECT_EQ(zamansiz(dosya()), "x\n");
}

TEST_F(GunlukAcma, SinirinBirBaytUstundekiDosyaAcilirkenBosaltilir) {
    onceYaz(std::string(31, 'e'));
    AcikGunluk g = ac(30);
    EXPECT_EQ(dosya(), "");
    g.gunluk->yaz("x");  // 22 bytes
    g.gunluk->yaz("y");  // 44 > 30: emptied again, written from offset 0
    ASSERT_EQ(g.kapatici->Close().metin(), "");
    EXPECT_EQ(zamansiz(dosya()), "y\n");
}

TEST_F(GunlukAcma, DizinOlusturulamazsaHata) {
    // A plain file takes the place of the parent directory, so the path cannot be created, and the
    // error must name it.
    ASSERT_FALSE(dosyaYaz(d.yol("alt"), "dosya"));
    const Sonuc<AcikGunluk> g = gunlukAcSinirli(dizin, 30, konsol);
    ASSERT_FALSE(g);
    EXPECT_THAT(g.error().metin(), HasSubstr(d.yol("alt")));
}

TEST_F(GunlukAcma, DosyaAcilamazsaHata) {
    ASSERT_FALSE(dizinleriOlustur(yol));  // a directory where the file would be
    const Sonuc<AcikGunluk> g = gunlukAcSinirli(dizin, 30, konsol);
    ASSERT_FALSE(g);
    EXPECT_THAT(g.error().metin(), HasSubstr(yol));
}

}  // namespace
}  // namespace zentrik
