#include "ajan/is_defteri.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "ajan/dongu.hpp"
#include "temel/dosya.hpp"
#include "testler/bellek_akis.hpp"
#include "testler/defter_ozeti.hpp"
#include "testler/gecici_dizin.hpp"
#include "testler/gunluk_mesajlari.hpp"
#include "testler/sanal_saat.hpp"

namespace zentrik {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// The virtual clock's start, on both clocks, and the wall clock's
// milliseconds there, as the file writes them.
const Zaman simdi = test::SanalSaat().simdi();
const DuvarZamani duvar = test::SanalSaat().duvar();
const int64_t duvarMs =
    std::chrono::duration_cast<std::chrono::milliseconds>(duvar.time_since_epoch()).count();

const std::string baslik = "{\"defter\":\"zentrik-is-defteri\",\"surum\":1}\n";

// A record of the job `id` written now, with token "j-" + id and no lease.
std::string kayit(const std::string& id, const std::string& durum) {
    return R"({"id":")" + id + R"(","durum":")" + durum + R"(","jeton":"j-)" + id +
           R"(","kiraMs":0,"an":)" + std::to_string(duvarMs) + "}\n";
}

struct OkumaSatiri {
    const char* ad;
    std::string metin;
    std::string kayitlar;
    bool yarimSon;
    std::string bozukluk;
};

// Names a table row in gtest's messages.
template <class T>
requires requires(const T& t) { t.ad; }
// NOLINTNEXTLINE(readability-identifier-naming): the name gtest looks for
void PrintTo(const T& satir, std::ostream* os) { *os << satir.ad; }

class DefterOkuTest : public ::testing::TestWithParam<OkumaSatiri> {};

TEST_P(DefterOkuTest, OkunabileniAlirGerisiniSoyler) {
    const OkumaSatiri& s = GetParam();
    const DefterOkumasi o = defterOku(s.metin, simdi, duvar);
    EXPECT_EQ(test::defterOzeti(o.kayitlar), s.kayitlar);
    EXPECT_EQ(o.yarimSon, s.yarimSon);
    EXPECT_EQ(o.bozukluk.metin(), s.bozukluk);
}

INSTANTIATE_TEST_SUITE_P(
    , DefterOkuTest,
    ::testing::Values(
        OkumaSatiri{"Bos", "", "", false, ""}, OkumaSatiri{"YalnizBaslik", baslik, "", false, ""},
        OkumaSatiri{"SonKayitGecerli",
                    baslik + kayit("A", "elde") + kayit("B", "elde") + kayit("A", "basildi"),
                    "A:basildi B:elde", false, ""},
        OkumaSatiri{"SilinenGider",
                    baslik + kayit("A", "elde") + kayit("B", "basilmadi") +
                        R"({"id":"A","durum":"silindi"})" + "\n",
                    "B:basilmadi", false, ""},
        OkumaSatiri{"AnahtarlarHarfBuyuklugunuGozetmez",
                    baslik + R"({"ID":"A","Durum":"basildi","JETON":"j","an":0,"yeni":[1]})" + "\n",
                    "A:basildi", false, ""},
        // A power cut in the middle of the last write.
        OkumaSatiri{"YarimSonKayit", baslik + kayit("A", "elde") + R"({"id":"B","du)", "A:elde",
                    true, ""},
        OkumaSatiri{"SonuSifirlarla", baslik + kayit("A", "basildi") + std::string(4, '\0'),
                    "A:basildi", true, ""},
        OkumaSatiri{"YarimBaslik", R"({"defter":"zentrik)", "", true, ""},
        OkumaSatiri{"BozukKayitYalnizKendisi",
                    baslik + kayit("A", "elde") + "{bozuk\n" + kayit("B", "elde"), "A:elde B:elde",
                    false, "satir 3: json cozulemedi: bayt 1: nesnede uye adi bekleniyordu"},
        OkumaSatiri{"BilinmeyenDurum", baslik + kayit("A", "yarim"), "", false,
                    "satir 2: bilinmeyen durum \"yarim\""},
        OkumaSatiri{"JetonsuzKayit", baslik + R"({"id":"A","durum":"elde","an":0})" + "\n", "",
                    false, "satir 2: kayitta jeton ya da an yok"},
        OkumaSatiri{"KimliksizKayit", baslik + R"({"durum":"silindi"})" + "\n", "", false,
                    "satir 2: kayitta id yok"},
        OkumaSatiri{"GecersizUtf8", baslik + kayit("A\xff", "elde") + kayit("B", "elde"), "B:elde",
                    false, "satir 2: json cozulemedi: bayt 9: gecersiz utf-8"},
        OkumaSatiri{"BaskaSurum",
                    "{\"defter\":\"zentrik-is-defteri\",\"surum\":2}\n" + kayit("A", "elde"), "",
                    false, "satir 1: bilinmeyen surum 2"},
        OkumaSatiri{"BaslikYok", kayit("A", "elde") + kayit("B", "elde"), "", false,
                    "satir 1: is defteri degil"}),
    [](const auto& i) { return std::string(i.param.ad); });

// Times come back measured from the moment of reading, and the text the
// writer makes of what was read is the text read.
TEST(DefterOku, ZamanlarDuvarSaatindenDonerYazilinanAyniOkunur) {
    const std::string metin =
        baslik + R"({"id":"A","durum":"basilmadi","jeton":"j-A","kiraMs":60000,"kiraSonu":)" +
        std::to_string(duvarMs + 15000) + R"(,"an":)" + std::to_string(duvarMs - 45000) +
        R"(,"hata":"kagit bitti"})" + "\n" +
        R"({"id":"B","durum":"elde","jeton":"j-B","kiraMs":0,"an":)" + std::to_string(duvarMs) +
        "}\n";
    const DefterOkumasi o = defterOku(metin, simdi, duvar);
    ASSERT_FALSE(o.bozukluk) << o.bozukluk.metin();
    EXPECT_THAT(o.kayitlar,
                ElementsAre(DefterKaydi{"A", "j-A", 60000, simdi - 45s, simdi - 45s,
                                        DefterDurumu::basilmadi, "kagit bitti"},
                            DefterKaydi{"B", "j-B", 0, Zaman{}, simdi, DefterDurumu::elde, ""}));
    EXPECT_EQ(defterMetni(o.kayitlar, simdi, duvar), metin);

    // After a restart the monotonic clock starts again near zero.
    const DefterOkumasi yeniden = defterOku(metin, Zaman{} + 1s, duvar);
    ASSERT_EQ(yeniden.kayitlar.size(), 2u);
    EXPECT_EQ(yeniden.kayitlar[0].alindigiAn + 60s, Zaman{} + 1s + 15s);

    Is is = kayittakiIs(o.kayitlar[0]);
    EXPECT_EQ(is.Id, "A");
    EXPECT_EQ(is.Jeton, "j-A");
    EXPECT_EQ(is.KiraMs, 60000);
    EXPECT_EQ(is.AlindigiAn, simdi - 45s);
    EXPECT_EQ(kayittakiHata(o.kayitlar[0]).metin(), "kagit bitti");
    EXPECT_EQ(kayittakiHata(o.kayitlar[1]), errAjanDurdu);
    EXPECT_EQ(errAjanDurdu.metin(), "baski sirasinda ajan durdu; is yeniden basilmadi");
}

Is isi(const std::string& id, const std::string& jeton, int64_t kiraMs = 0, Zaman alindi = {}) {
    Is is;
    is.Id = id;
    is.Jeton = jeton;
    is.KiraMs = kiraMs;
    is.AlindigiAn = alindi;
    return is;
}

class DefterTest : public ::testing::Test {
  protected:
    std::string dosya() { return dosyaOku(yol_).value_or("(yok)"); }

    std::vector<DefterKaydi> diskteki() {
        const DefterOkumasi o = defterOku(dosya(), saat_->simdi(), saat_->duvar());
        EXPECT_FALSE(o.yarimSon);
        EXPECT_FALSE(o.bozukluk) << o.bozukluk.metin();
        return o.kayitlar;
    }

    std::vector<std::string> satirlar() { return test::gunlukMesajlari(gunlukYazar_->metin()); }

    const test::GeciciDizin dizin_;
    const std::string yol_ = isDefteriYolu(dizin_.yol());
    const std::shared_ptr<test::SanalSaat> saat_ = std::make_shared<test::SanalSaat>();
    const Baglam b_ = Baglam::kok(saat_);
    const std::shared_ptr<test::BellekYazar> gunlukYazar_ = std::make_shared<test::BellekYazar>();
    Gunluk gunluk_{gunlukYazar_, saat_};
};

// In hand, then the outcome, then gone: each step on the disk when it returns.
TEST_F(DefterTest, BirIsinDurumSirasi) {
    EXPECT_EQ(yol_, yolBirlestir(dizin_.yol(), "is-defteri.jsonl"));
    IsDefteri defter(yol_, b_, gunluk_);
    ASSERT_FALSE(defter.elde(isi("A", "j-A", 20000, simdi - 1s)));
    const std::string elde = R"({"id":"A","durum":"elde","jeton":"j-A","kiraMs":20000,)"
                             R"("kiraSonu":)" +
                             std::to_string(duvarMs + 19000) + R"(,"an":)" +
                             std::to_string(duvarMs) + "}\n";
    EXPECT_EQ(dosya(), baslik + elde);
    saat_->ilerle(2s);
    ASSERT_FALSE(defter.sonuc("A", false, "kagit bitti"));
    const std::string basilmadi =
        R"({"id":"A","durum":"basilmadi","jeton":"j-A","kiraMs":20000,"kiraSonu":)" +
        std::to_string(duvarMs + 19000) + R"(,"an":)" + std::to_string(duvarMs) +
        R"(,"hata":"kagit bitti"})" + "\n";
    EXPECT_EQ(dosya(), baslik + elde + basilmadi);
    const DefterKaydi* k = defter.bul("A");
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(*k, (DefterKaydi{"A", "j-A", 20000, simdi - 1s, simdi, DefterDurumu::basilmadi,
                               "kagit bitti"}));
    EXPECT_THAT(IsDefteri(yol_, b_, gunluk_).kayitlar(), ElementsAre(*k));

    ASSERT_FALSE(defter.sil("A"));
    EXPECT_EQ(dosya(), baslik + elde + basilmadi + R"({"id":"A","durum":"silindi"})" + "\n");
    EXPECT_EQ(defter.bul("A"), nullptr);
    EXPECT_THAT(IsDefteri(yol_, b_, gunluk_).kayitlar(), IsEmpty());
    EXPECT_THAT(satirlar(), IsEmpty());
}

// A job handed out again keeps its state and first time, with its new token
// and lease.
TEST_F(DefterTest, YenidenVerilenIsJetonunuVeKirasiniYeniler) {
    IsDefteri defter(yol_, b_, gunluk_);
    ASSERT_FALSE(defter.elde(isi("A", "j-A", 20000, simdi)));
    ASSERT_FALSE(defter.sonuc("A", true, ""));
    saat_->ilerle(30s);
    ASSERT_FALSE(defter.yenidenVerildi(isi("A", "j-A2", 40000, saat_->simdi())));
    ASSERT_FALSE(defter.yenidenVerildi(isi("B", "j-B")));
    EXPECT_THAT(diskteki(), ElementsAre(DefterKaydi{"A", "j-A2", 40000, simdi + 30s, simdi,
                                                    DefterDurumu::basildi, ""}));
}

TEST_F(DefterTest, YarimSonKayitAtlanirDosyaDuzeltilir) {
    ASSERT_FALSE(dosyaYaz(yol_, baslik + kayit("A", "elde") + R"({"id":"B","durum":"el)"));
    IsDefteri defter(yol_, b_, gunluk_);
    EXPECT_THAT(satirlar(), ElementsAre("is defterinin son kaydi yarim kalmis, atlandi"));
    EXPECT_EQ(test::defterOzeti(defter.kayitlar()), "A:elde");
    // Rewritten at once: the next record must not follow the cut one.
    EXPECT_EQ(dosya(), baslik + kayit("A", "elde"));
    ASSERT_FALSE(defter.elde(isi("B", "j-B")));
    EXPECT_EQ(test::defterOzeti(diskteki()), "A:elde B:elde");
}

TEST_F(DefterTest, BozukDosyaKenaraAlinirOkunabilenleKalir) {
    const std::string bozuk = baslik + "{bozuk\n" + kayit("A", "basildi");
    ASSERT_FALSE(dosyaYaz(yol_, bozuk));
    IsDefteri defter(yol_, b_, gunluk_);
    EXPECT_THAT(satirlar(),
                ElementsAre("is defteri bozuk (satir 2: json cozulemedi: bayt 1: nesnede uye "
                            "adi bekleniyordu); " +
                            yol_ +
                            ".bozuk olarak kenara alindi, okunabilen kayitlarla yenisi "
                            "baslatildi"));
    EXPECT_EQ(dosyaOku(yol_ + ".bozuk").value_or(""), bozuk);
    EXPECT_EQ(dosya(), baslik + kayit("A", "basildi"));
    EXPECT_EQ(test::defterOzeti(defter.kayitlar()), "A:basildi");
    // A new start finds nothing wrong.
    IsDefteri sonraki(yol_, b_, gunluk_);
    EXPECT_EQ(satirlar().size(), 1u);
}

// Memory stays the record while the disk refuses (a folder stands where the
// file should be); the first write it takes again is the whole journal.
TEST_F(DefterTest, YazilamayanDefterBellekteSurer) {
    IsDefteri defter(yol_, b_, gunluk_);
    ASSERT_FALSE(defter.elde(isi("A", "j-A")));
    ASSERT_TRUE(std::filesystem::remove(yol_));
    ASSERT_TRUE(std::filesystem::create_directory(yol_));
    EXPECT_TRUE(defter.sonuc("A", true, ""));
    EXPECT_TRUE(defter.elde(isi("B", "j-B")));
    EXPECT_EQ(test::defterOzeti(defter.kayitlar()), "A:basildi B:elde");
    ASSERT_TRUE(std::filesystem::remove(yol_));
    ASSERT_FALSE(defter.sonuc("B", false, "kagit bitti"));
    EXPECT_EQ(test::defterOzeti(diskteki()), "A:basildi B:basilmadi");
    ASSERT_FALSE(defter.sil("A"));
    EXPECT_EQ(test::defterOzeti(diskteki()), "B:basilmadi");
    EXPECT_THAT(satirlar(), IsEmpty());
}

// What a start finds: however old an entry is, it stays until the service
// has its result; a file that cannot be read is tried for a second, then
// moved aside whole, never written over. Each row then writes one job and
// lets three days pass.
struct BaslangicSatiri {
    const char* ad;
    std::string dosya;  // the journal as the earlier run left it
    int okumaHatasi;    // how many reads fail before the file reads
    std::string kayitlar;
    std::vector<std::string> satirlar;  // "YOL" stands for the journal's path
    std::string kenardaki;              // what is then in is-defteri.jsonl.okunamadi
    std::vector<Sure> beklemeler;
};

class BaslangicTest : public DefterTest, public ::testing::WithParamInterface<BaslangicSatiri> {};

TEST_P(BaslangicTest, KayitYalnizServisleGider) {
    const BaslangicSatiri& s = GetParam();
    ASSERT_FALSE(dosyaYaz(yol_, s.dosya));
    int okuma = 0;
    const DefterOkuyucu oku = [&](const std::string& yol) -> Sonuc<std::string> {
        if (++okuma <= s.okumaHatasi) return hataDon(Hata("open " + yol + ": permission denied"));
        return dosyaOku(yol);
    };
    IsDefteri defter(yol_, b_, gunluk_, oku);
    EXPECT_EQ(test::defterOzeti(defter.kayitlar()), s.kayitlar);
    std::vector<std::string> beklenen = s.satirlar;
    for (std::string& satir : beklenen) {
        for (size_t i; (i = satir.find("YOL")) != std::string::npos;) satir.replace(i, 3, yol_);
    }
    EXPECT_EQ(satirlar(), beklenen);
    EXPECT_EQ(saat_->beklemeler(), s.beklemeler);
    EXPECT_EQ(dosyaOku(yol_ + ".okunamadi").value_or(""), s.kenardaki);

    ASSERT_FALSE(defter.elde(isi("Y", "j-Y")));
    saat_->ilerle(72h);
    const std::string sonra = s.kayitlar.empty() ? "Y:elde" : s.kayitlar + " Y:elde";
    EXPECT_EQ(test::defterOzeti(defter.kayitlar()), sonra);
    EXPECT_EQ(test::defterOzeti(diskteki()), sonra);
    EXPECT_EQ(test::defterOzeti(IsDefteri(yol_, b_, gunluk_).kayitlar()), sonra);
    EXPECT_EQ(dosyaOku(yol_ + ".okunamadi").value_or(""), s.kenardaki);
    EXPECT_EQ(satirlar(), beklenen);
}

// A record of `id` written `once` before the virtual clock's start, with a
// 20-second lease that began then.
std::string eskiKayit(const std::string& id, const std::string& durum, Sure once) {
    const int64_t an =
        duvarMs - std::chrono::duration_cast<std::chrono::milliseconds>(once).count();
    return R"({"id":")" + id + R"(","durum":")" + durum + R"(","jeton":"j-)" + id +
           R"(","kiraMs":20000,"kiraSonu":)" + std::to_string(an + 20000) + R"(,"an":)" +
           std::to_string(an) + R"(,"hata":"kagit bitti"})" + "\n";
}

const std::string ucGunOnce = baslik + eskiKayit("A", "elde", 72h) +
                              eskiKayit("B", "basildi", 72h) + eskiKayit("C", "basilmadi", 72h);

INSTANTIATE_TEST_SUITE_P(
    , BaslangicTest,
    ::testing::Values(
        BaslangicSatiri{
            "UcGunlukKayitlarKalir", ucGunOnce, 0, "A:elde B:basildi C:basilmadi", {}, "", {}},
        BaslangicSatiri{"BirAnOkunamayanDosyaOkunur",
                        ucGunOnce,
                        3,
                        "A:elde B:basildi C:basilmadi",
                        {},
                        "",
                        {100ms, 100ms, 100ms}},
        BaslangicSatiri{"OkunamayanDosyaKenaraAlinir",
                        ucGunOnce,
                        1000,
                        "",
                        {"is defteri okunamadi (open YOL: permission denied); YOL.okunamadi "
                         "olarak kenara alindi, yenisi bos baslatildi"},
                        ucGunOnce,
                        std::vector<Sure>(10, 100ms)}),
    [](const auto& i) { return std::string(i.param.ad); });

// The file stays as it is while it can be moved aside neither at the start
// nor at a write; the first write that can move it aside writes the journal.
TEST_F(DefterTest, TasinamayanOkunamayanDosyaninUzerineYazilmaz) {
    const std::string eski = baslik + kayit("A", "basildi");
    ASSERT_FALSE(dosyaYaz(yol_, eski));
    // A folder with something in it cannot be replaced by the rename.
    ASSERT_TRUE(std::filesystem::create_directories(yol_ + ".okunamadi/dolu"));
    const DefterOkuyucu okunamaz = [](const std::string& yol) -> Sonuc<std::string> {
        return hataDon(Hata("open " + yol + ": permission denied"));
    };
    IsDefteri defter(yol_, b_, gunluk_, okunamaz);
    ASSERT_EQ(satirlar().size(), 1u);
    EXPECT_THAT(satirlar()[0], StartsWith("is defteri okunamadi (open " + yol_ +
                                          ": permission denied) ve kenara alinamadi (rename "));
    EXPECT_THAT(satirlar()[0], EndsWith("); kenara alinana dek uzerine yazilmayacak"));
    const Hata h = defter.elde(isi("B", "j-B"));
    EXPECT_THAT(h.metin(), StartsWith("is defteri kenara alinamadi: rename "));
    EXPECT_TRUE(defter.sonuc("B", true, ""));
    EXPECT_EQ(dosya(), eski);
    EXPECT_EQ(test::defterOzeti(defter.kayitlar()), "B:basildi");

    ASSERT_TRUE(std::filesystem::remove_all(yol_ + ".okunamadi"));
    ASSERT_FALSE(defter.elde(isi("C", "j-C")));
    EXPECT_EQ(dosyaOku(yol_ + ".okunamadi").value_or(""), eski);
    EXPECT_EQ(test::defterOzeti(diskteki()), "B:basildi C:elde");
    EXPECT_THAT(satirlar(), ElementsAre(satirlar()[0], "is defteri okunamadi (open " + yol_ +
                                                           ": permission denied); " + yol_ +
                                                           ".okunamadi olarak kenara alindi, "
                                                           "yenisi bos baslatildi"));
}

// Times read back never lie after the moment of reading, so a lease runs at
// most its length from the start whatever the wall clock did in between.
struct ZamanSatiri {
    const char* ad;
    Sure an;        // the record's times, from the virtual clock's start
    Sure kiraSonu;  // of a 60-second lease
    Sure okunanAn;
    Sure alindigiAn;
    Sure teslimSonu;  // from the start, with the 15-second request limit
};

class ZamanTest : public ::testing::TestWithParam<ZamanSatiri> {};

TEST_P(ZamanTest, OkunanZamanSimdidenSonraOlmaz) {
    const ZamanSatiri& s = GetParam();
    const auto ms = [](Sure d) {
        return std::to_string(duvarMs +
                              std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
    };
    const DefterOkumasi o = defterOku(baslik +
                                          R"({"id":"A","durum":"basildi","jeton":"j-A",)"
                                          R"("kiraMs":60000,"kiraSonu":)" +
                                          ms(s.kiraSonu) + R"(,"an":)" + ms(s.an) + "}\n",
                                      simdi, duvar);
    ASSERT_EQ(o.kayitlar.size(), 1u) << o.bozukluk.metin();
    const DefterKaydi& k = o.kayitlar[0];
    EXPECT_EQ(k.an - simdi, s.okunanAn);
    EXPECT_EQ(k.alindigiAn - simdi, s.alindigiAn);
    EXPECT_EQ(sonucSonAni(kayittakiIs(k), 15s, simdi) - simdi, s.teslimSonu);
}

constexpr Sure gun = 24h;

INSTANTIATE_TEST_SUITE_P(
    , ZamanTest,
    ::testing::Values(
        ZamanSatiri{"KirasiSurenIs", -10s, 50s, -10s, -10s, 35s},
        ZamanSatiri{"KirasiBitmisIs", -3 * gun, -3 * gun + 60s, -3 * gun, -3 * gun, 0s},
        // The wall clock was set back a month after the job was written.
        ZamanSatiri{"BirAyIleride", 30 * gun, 30 * gun + 60s, 0s, 0s, 45s},
        ZamanSatiri{"KirasiIleriYaziliyken", -5s, 30 * gun, -5s, 0s, 45s},
        ZamanSatiri{"YildanEski", -500 * gun, -500 * gun, -366 * gun, -366 * gun - 60s, 0s}),
    [](const auto& i) { return std::string(i.param.ad); });

// Past the bound the oldest entry goes, with its line, at a start and at a write.
TEST_F(DefterTest, KayitSiniriEnEskiyiCikarir) {
    std::vector<DefterKaydi> kayitlar;
    for (size_t i = 0; i <= IsDefteri::kEnCokKayit; ++i) {
        kayitlar.push_back({"is-" + std::to_string(i), "j", 0, Zaman{},
                            simdi - std::chrono::seconds(i == 7 ? 5000 : 1000 - i),
                            DefterDurumu::basildi, ""});
    }
    ASSERT_FALSE(dosyaYaz(yol_, defterMetni(kayitlar, simdi, duvar)));
    IsDefteri defter(yol_, b_, gunluk_);
    EXPECT_THAT(satirlar(), ElementsAre("is is-7 is defterinden cikarildi, sonucu bildirilmedi: "
                                        "defter en cok 1000 is tutar"));
    EXPECT_EQ(diskteki().size(), IsDefteri::kEnCokKayit);
    EXPECT_EQ(defter.bul("is-7"), nullptr);

    ASSERT_FALSE(defter.elde(isi("yeni", "j")));
    EXPECT_THAT(satirlar(), ElementsAre(satirlar()[0],
                                        "is is-0 is defterinden cikarildi, sonucu bildirilmedi: "
                                        "defter en cok 1000 is tutar"));
    const std::vector<DefterKaydi> diskte = diskteki();
    ASSERT_EQ(diskte.size(), IsDefteri::kEnCokKayit);
    EXPECT_EQ(diskte.front().id, "is-1");
    EXPECT_EQ(diskte.back().id, "yeni");
}

// Acknowledged jobs leave records behind until the file is rewritten from
// memory: it stays within 64 KiB, or twice what its entries need, whatever
// passes through it, and keeps what is still needed.
TEST_F(DefterTest, BuyuyenDosyaSikistirilir) {
    IsDefteri defter(yol_, b_, gunluk_);
    ASSERT_FALSE(defter.elde(isi("L", std::string(20000, 'l'))));
    ASSERT_FALSE(defter.sonuc("L", true, ""));
    uint64_t enBuyuk = 0;
    for (int i = 0; i < 12; ++i) {
        const std::string id = "is-" + std::to_string(i);
        ASSERT_FALSE(defter.elde(isi(id, std::string(10000, 'j'))));
        ASSERT_FALSE(defter.sonuc(id, true, ""));
        ASSERT_FALSE(defter.sil(id));
        enBuyuk = std::max(enBuyuk, static_cast<uint64_t>(dosyaBoyutu(yol_).value()));
    }
    EXPECT_LE(enBuyuk, 64u * 1024);
    EXPECT_GT(enBuyuk, 40000u);
    EXPECT_EQ(test::defterOzeti(diskteki()), "L:basildi");
    EXPECT_FALSE(std::filesystem::exists(yol_ + ".gecici"));
}

}  // namespace
}  // namespace zentrik
