#include "ajan/dongu.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <deque>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <optional>

#include "ajan/is_defteri.hpp"
#include "ajan/termal_gdi_cagrilari.hpp"
#include "temel/dosya.hpp"
#include "temel/json.hpp"
#include "temel/metin.hpp"
#include "temel/yeniden_deneme.hpp"
#include "testler/bellek_akis.hpp"
#include "testler/defter_ozeti.hpp"
#include "testler/gecici_dizin.hpp"
#include "testler/gunluk_mesajlari.hpp"
#include "testler/sanal_saat.hpp"
#include "testler/test_verisi.hpp"
#include "testler/yerel_http.hpp"

namespace zentrik {

// The published states in a failure message; found by gtest next to the type.
// NOLINTNEXTLINE(readability-identifier-naming): the name gtest looks for
void PrintTo(const DurumBilgisi& d, std::ostream* os) {
    *os << "{" << static_cast<int>(d.durum) << ", "
        << (d.yazicilar ? std::to_string(d.yazicilar->size()) + " yazici" : "bildirimsiz") << ", \""
        << d.hata << "\", ";
    if (d.sonIs) {
        *os << d.sonIs->id << (d.sonIs->basildi ? " basildi " : " basilamadi ") << d.sonIs->mesaj
            << " @" << d.sonIs->an.time_since_epoch().count();
    } else {
        *os << "isiz";
    }
    *os << "}";
}

namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Matcher;
using ::testing::StartsWith;
using ::testing::StrEq;

// The virtual clock, with a hook that runs as a wait begins (to cancel in the
// middle of a sleep). Around every wait the wall clock steps an hour back and
// then two forward, as a time sync on a till may: no wait, deadline or
// interval of the loop may follow it, so every timeline below holds as well.
class KancaliSaat final : public Saat {
  public:
    Zaman simdi() override { return sanal.simdi(); }
    DuvarZamani duvar() override { return sanal.duvar(); }
    void bekle(const Baglam& b, Zaman an) override {
        sanal.duvariKaydir(-1h);
        if (beklerken) beklerken();
        sanal.bekle(b, an);
        sanal.duvariKaydir(2h);
    }

    test::SanalSaat sanal;
    std::function<void()> beklerken;
};

// One scripted answer of the service; `sure` is the virtual time it takes,
// which must stay inside the request's time limit.
struct Yanit {
    int durum = 204;
    std::string govde{};
    Sure sure{};
    std::string yenidenDene{};  // the Retry-After header, none when empty
};

const Yanit bakim{503, R"({"hata":"bakim"})"};

// 503 with a Retry-After.
Yanit bakimBekle(std::string deger) { return {503, R"({"hata":"bakim"})", {}, std::move(deger)}; }
const Yanit hata500{500};

// A job whose body is "govde-" + id and whose token is "j-" + id.
Yanit is(const std::string& id, int64_t kiraMs = 0) {
    return {200, R"({"isler":[{"id":")" + id +
                     R"(","tur":"fis","hedef":"tcp:127.0.0.1:9100","govde":")" +
                     base64Kodla("govde-" + id) + R"(","jeton":"j-)" + id + R"(","kiraMs":)" +
                     std::to_string(kiraMs) + R"(,"bicim":"HAM"}]})"};
}

Is isA() {
    Is is;
    is.Id = "A";
    is.Jeton = "j-A";
    return is;
}

// Names a table row in gtest's messages.
template <class T>
requires requires(const T& t) { t.ad; }
// NOLINTNEXTLINE(readability-identifier-naming): the name gtest looks for
void PrintTo(const T& satir, std::ostream* os) { *os << satir.ad; }

std::vector<Yanit> tekrar(const Yanit& y, size_t n) { return std::vector<Yanit>(n, y); }

// A print service on 127.0.0.1 that answers each endpoint from its own queue
// of scripted replies (204 once a queue is empty) and records every request
// with the virtual time it arrived. When no job poll is left it cancels the
// run, so every loop ends by itself.
class SahteServis : public ::testing::Test {
  protected:
    SahteServis() {
        const auto f = [this](const httplib::Request& i, httplib::Response& y) { cevapla(i, y); };
        for (const char* yontem : {"GET", "PUT", "POST"}) http_.isle(yontem, ".*", f);
    }

    void siraya(const std::string& istek, std::vector<Yanit> yanitlar) {
        std::lock_guard k(mu_);
        auto& sira = yanitlar_[istek];
        sira.insert(sira.end(), yanitlar.begin(), yanitlar.end());
    }

    // "PUT /ajan/yazicilar 1.5s": method, path and arrival time since the start.
    std::vector<std::string> istekler() {
        std::lock_guard k(mu_);
        std::vector<std::string> o;
        for (const auto& i : kayitlar_) o.push_back(i.istek + " " + sureMetni(i.an));
        return o;
    }

    std::vector<std::string> govdeler(const std::string& istek) {
        std::lock_guard k(mu_);
        std::vector<std::string> o;
        for (const auto& i : kayitlar_) {
            if (i.istek == istek) o.push_back(i.govde);
        }
        return o;
    }

    std::string hedef(size_t i) {
        std::lock_guard k(mu_);
        return kayitlar_.at(i).hedef;
    }

    // The log's messages, without the 20-character date and time in front.
    std::vector<std::string> satirlar() { return test::gunlukMesajlari(gunlukYazar_->metin()); }

    std::vector<Sure> beklemeler() { return saat_->sanal.beklemeler(); }

    // Draws nothing: every wait is the fixed one.
    SabitZar zar_;

    // Runs as each request arrives, with its method and path, before the answer.
    std::function<void(const std::string& istek)> istekte_;

    const std::shared_ptr<KancaliSaat> saat_ = std::make_shared<KancaliSaat>();
    const Zaman baslangic_ = saat_->simdi();
    const Baglam b_ = Baglam::kok(saat_);
    const std::shared_ptr<test::BellekYazar> gunlukYazar_ = std::make_shared<test::BellekYazar>();
    Gunluk gunluk_{gunlukYazar_};

  private:
    struct Kayit {
        std::string istek;  // method and path
        std::string hedef;  // path and query as sent
        std::string govde;
        Sure an;
    };

    void cevapla(const httplib::Request& i, httplib::Response& y) {
        const std::string istek = i.method + " " + i.path;
        if (istekte_) istekte_(istek);
        Yanit yanit;
        bool son = false;
        {
            std::lock_guard k(mu_);
            kayitlar_.push_back({istek, i.target, i.body, saat_->simdi() - baslangic_});
            auto& sira = yanitlar_[istek];
            if (!sira.empty()) {
                yanit = sira.front();
                sira.pop_front();
            } else {
                son = istek == "GET /ajan/isler";
            }
        }
        saat_->sanal.ilerle(yanit.sure);
        if (son) b_.iptal();
        y.status = yanit.durum;
        if (!yanit.govde.empty()) y.set_content(yanit.govde, "application/json");
        if (!yanit.yenidenDene.empty()) y.set_header("Retry-After", yanit.yenidenDene);
    }

    std::mutex mu_;
    std::map<std::string, std::deque<Yanit>> yanitlar_;
    std::vector<Kayit> kayitlar_;
    test::YerelHttp<> http_;

  protected:
    // Declared after the server, so its connection is gone before the server stops.
    Sunucu api_ = yeniSunucu(http_.adres(), "belirtec");
};

class DonguTest : public SahteServis {
  protected:
    Hata calistir(donguSecenekleri secenekler = {}) {
        secenekler.ayarDizini = dizin_.yol();
        if (!secenekler.zar) secenekler.zar = std::make_shared<SabitZar>();
        const TakipliBasmaFn bas = [this](const Baglam& takip, const std::string& hedef,
                                          const std::string& govde, const BaskiAyrintisi&) {
            takip_ = takip;
            EXPECT_EQ(hedef, "tcp:127.0.0.1:9100");
            basilanlar_.push_back(govde);
            if (baskida_) baskida_(govde);
            if (baskiHatalari_.empty()) return Hata{};
            const Hata h = baskiHatalari_.front();
            baskiHatalari_.pop_front();
            return h;
        };
        return zentrik::calistir(b_, api_, std::move(secenekler), bas, yaziciListesi_, gunluk_);
    }

    // The job journal as an earlier run left it.
    void oncekiCalisma(const std::function<void(IsDefteri&)>& f) {
        Gunluk sessiz{std::make_shared<test::BellekYazar>(), saat_};
        IsDefteri defter(defterYolu(), b_, sessiz);
        f(defter);
    }

    // The journal's entries as the disk has them now.
    std::vector<DefterKaydi> diskteki() {
        const Sonuc<std::string> metin = dosyaOku(defterYolu());
        if (!metin) return {};
        DefterOkumasi o = defterOku(*metin, saat_->simdi(), saat_->duvar());
        EXPECT_FALSE(o.yarimSon);
        EXPECT_FALSE(o.bozukluk) << o.bozukluk.metin();
        return o.kayitlar;
    }

    std::string defterYolu() const { return isDefteriYolu(dizin_.yol()); }

    const test::GeciciDizin dizin_;
    YaziciListesiFn yaziciListesi_ = [] {
        return std::vector<Yazici>{{"Kasa", YaziciDurumu::hazir}};
    };
    std::vector<std::string> basilanlar_;  // the bodies the print function got
    std::optional<Baglam> takip_;          // what the print function got to follow a job within
    std::deque<Hata> baskiHatalari_;       // outcomes of the next prints; success once empty
    std::function<void(const std::string& govde)> baskida_;  // runs while a job prints
};

const std::string bildirildi = "yazici listesi bildirildi (1 yazici)";

std::string bildirilemedi(const std::string& id, int deneme, const std::string& neden) {
    return "is " + id + " sonucu bildirilemedi (deneme " + std::to_string(deneme) + "): " + neden;
}

std::string kaldi(const std::string& id) {
    return "is " + id +
           " sonucu bildirilemedi; is defterinde kaldi, sonraki baslangicta yeniden denenecek";
}

TEST_F(DonguTest, IlkTurBeklemedenOnceYazicilariBildirir) {
    yaziciListesi_ = [] {
        return std::vector<Yazici>{{"Kasa", YaziciDurumu::hazir},
                                   {"Mutfak", YaziciDurumu::kagitYok}};
    };
    donguSecenekleri secenekler;
    secenekler.bekle = 7;
    secenekler.surum = "1.2";
    EXPECT_EQ(calistir(secenekler), errIptalEdildi);
    EXPECT_THAT(istekler(), ElementsAre("PUT /ajan/yazicilar 0s", "GET /ajan/isler 0s"));
    EXPECT_THAT(govdeler("PUT /ajan/yazicilar"),
                ElementsAre(R"({"surum":"1.2","yazicilar":[{"ad":"Kasa","durum":"hazir"},)"
                            R"({"ad":"Mutfak","durum":"kagit-yok"}]})"));
    EXPECT_EQ(hedef(1), "/ajan/isler?bekle=7&bicimler=HAM,TERMAL");
    EXPECT_THAT(satirlar(), ElementsAre("yazici listesi bildirildi (2 yazici)"));
}

TEST_F(DonguTest, BasarisizBildirimSonrakiTurdaBasariliOlanAraliktanSonraTekrarlanir) {
    bool ilk = true;
    yaziciListesi_ = [&]() -> Sonuc<std::vector<Yazici>> {
        if (std::exchange(ilk, false)) return hataDon(Hata("EnumPrinters basarisiz"));
        return std::vector<Yazici>{{"Kasa", YaziciDurumu::hazir}};
    };
    // The successful report takes 3 s: the interval counts from its end.
    siraya("PUT /ajan/yazicilar", {{500, R"({"hata":"bakim"})"}, {204, "", 3s}});
    siraya("GET /ajan/isler", {{}, {}, {204, "", 29s}, {}});
    donguSecenekleri secenekler;
    secenekler.bildirimAraligi = 30s;
    EXPECT_EQ(calistir(secenekler), errIptalEdildi);
    EXPECT_THAT(istekler(),
                ElementsAre("GET /ajan/isler 0s", "PUT /ajan/yazicilar 1s", "GET /ajan/isler 1s",
                            "PUT /ajan/yazicilar 2s", "GET /ajan/isler 5s", "GET /ajan/isler 34s",
                            "PUT /ajan/yazicilar 35s", "GET /ajan/isler 35s"));
    EXPECT_THAT(
        satirlar(),
        ElementsAre("yazici listesi alinamadi, bildirim atlandi: EnumPrinters basarisiz",
                    "yazici listesi bildirilemedi: sunucu 500: bakim", bildirildi, bildirildi));
}

// A report that fails every cycle for the same reason logs its line once an
// hour; a new reason, or a success in between, logs at once. Each row is one
// cycle: the virtual time that passes while the list is read, and the list's
// failure (none: the list is read and the next scripted report answer given).
TEST_F(DonguTest, AyniNedenleBasarisizBildirimSaatteBirGunluklenir) {
    const Hata kapali("EnumPrinters (olcum): The RPC server is unavailable.");
    const Hata yasak("cupsGetDests2: Forbidden");
    const std::vector<std::pair<Sure, Hata>> turlar{
        {0s, kapali}, {0s, kapali}, {3597s, kapali}, {1s, kapali}, {0s, yasak},
        {0s, Hata()}, {0s, Hata()}, {0s, Hata()},    {0s, Hata()}, {0s, Hata()},
    };
    size_t tur = 0;
    yaziciListesi_ = [&]() -> Sonuc<std::vector<Yazici>> {
        const auto& [sure, hata] = turlar.at(tur++);
        saat_->sanal.ilerle(sure);
        if (hata) return hataDon(hata);
        return std::vector<Yazici>{{"Kasa", YaziciDurumu::hazir}};
    };
    siraya("PUT /ajan/yazicilar",
           {{500, R"({"hata":"bakim"})"}, {500, R"({"hata":"bakim"})"}, bakim, {204}, bakim});
    siraya("GET /ajan/isler", tekrar({}, turlar.size() - 1));
    donguSecenekleri secenekler;
    secenekler.bildirimAraligi = 0s;
    EXPECT_EQ(calistir(secenekler), errIptalEdildi);
    EXPECT_EQ(tur, turlar.size());
    const std::string alinamadi = "yazici listesi alinamadi, bildirim atlandi: ";
    // The third cycle reads the list 1 s short of an hour after the first line, the fourth at the
    // hour.
    EXPECT_THAT(
        satirlar(),
        ElementsAre(alinamadi + kapali.metin(), alinamadi + kapali.metin(),
                    alinamadi + yasak.metin(), "yazici listesi bildirilemedi: sunucu 500: bakim",
                    "yazici listesi bildirilemedi: sunucu 503: bakim", bildirildi,
                    "yazici listesi bildirilemedi: sunucu 503: bakim"));
}

TEST_F(DonguTest, UlasilamayincaGeriCekilirBirBasariSirayiSifirlar) {
    siraya("GET /ajan/isler", tekrar(bakim, 7));
    siraya("GET /ajan/isler", {{}, bakim});
    EXPECT_EQ(calistir(), errIptalEdildi);
    // The 1 s between the two last ones is the pause after an empty poll.
    EXPECT_EQ(beklemeler(), (std::vector<Sure>{1s, 2s, 4s, 8s, 16s, 30s, 30s, 1s, 1s}));
    std::vector<std::string> beklenen{bildirildi};
    for (const char* d : {"1s", "2s", "4s", "8s", "16s", "30s", "30s", "1s"}) {
        beklenen.push_back("sunucuya ulasilamadi (sunucu 503: bakim); " + std::string(d) +
                           " sonra yeniden");
    }
    EXPECT_THAT(satirlar(), ElementsAreArray(beklenen));
}

struct GeriCekilmeSatiri {
    const char* ad;
    double sapma;
    std::vector<Yanit> yoklamalar;
    std::vector<Sure> beklemeler;
    std::vector<std::string> satirlar;  // after the report's
};

class DonguGeriCekilmeTest : public DonguTest,
                             public ::testing::WithParamInterface<GeriCekilmeSatiri> {};

// The waits are drawn between half of the back-off and the whole of it; a
// Retry-After lengthens them to at least what it asks for, said once an outage.
TEST_P(DonguGeriCekilmeTest, BeklemelerCekilirVeIstenenKadarUzar) {
    const GeriCekilmeSatiri& s = GetParam();
    siraya("GET /ajan/isler", s.yoklamalar);
    donguSecenekleri secenekler;
    secenekler.zar = std::make_shared<SabitZar>(s.sapma);
    EXPECT_EQ(calistir(secenekler), errIptalEdildi);
    EXPECT_EQ(beklemeler(), s.beklemeler);
    std::vector<std::string> beklenen{bildirildi};
    beklenen.insert(beklenen.end(), s.satirlar.begin(), s.satirlar.end());
    EXPECT_THAT(satirlar(), ElementsAreArray(beklenen));
}

std::string ulasilamadi(const std::string& neden, const std::string& sure) {
    return "sunucuya ulasilamadi (" + neden + "); " + sure + " sonra yeniden";
}

const std::string bakimda = "sunucu 503: bakim";

INSTANTIATE_TEST_SUITE_P(
    , DonguGeriCekilmeTest,
    ::testing::Values(
        GeriCekilmeSatiri{
            "EnKisaYarisi",
            1.0,
            tekrar(bakim, 7),
            {500ms, 1s, 2s, 4s, 8s, 15s, 15s},
            {ulasilamadi(bakimda, "500ms"), ulasilamadi(bakimda, "1s"), ulasilamadi(bakimda, "2s"),
             ulasilamadi(bakimda, "4s"), ulasilamadi(bakimda, "8s"), ulasilamadi(bakimda, "15s"),
             ulasilamadi(bakimda, "15s")}},
        GeriCekilmeSatiri{"MilisaniyeyeYuvarlanir",
                          0.37,
                          tekrar(bakim, 6),
                          {815ms, 1630ms, 3260ms, 6520ms, 13040ms, 24450ms},
                          {ulasilamadi(bakimda, "815ms"), ulasilamadi(bakimda, "1.63s"),
                           ulasilamadi(bakimda, "3.26s"), ulasilamadi(bakimda, "6.52s"),
                           ulasilamadi(bakimda, "13.04s"), ulasilamadi(bakimda, "24.45s")}},
        // The service's wait, once it is over, leaves the back-off where the
        // failures in a row have taken it.
        GeriCekilmeSatiri{
            "IstenenBeklenir",
            0.0,
            {bakimBekle("15"), bakimBekle("15"), bakim},
            {15s, 15s, 4s},
            {"sunucu 15s beklenmesini istiyor (Retry-After)", ulasilamadi(bakimda, "15s"),
             ulasilamadi(bakimda, "15s"), ulasilamadi(bakimda, "4s")}},
        GeriCekilmeSatiri{"IstenenUstuneYarisiKadarCekilir",
                          1.0,
                          {bakimBekle("2"), bakimBekle("3600")},
                          {3s, 10min},
                          // Ten minutes on, the printer report is due again.
                          {"sunucu 2s beklenmesini istiyor (Retry-After)",
                           ulasilamadi(bakimda, "3s"), ulasilamadi(bakimda, "10m0s"), bildirildi}},
        // A shorter wait than the back-off's changes nothing; a new outage is told again.
        GeriCekilmeSatiri{
            "HerKesintideBirKezSoylenir",
            0.0,
            {bakim, bakim, bakimBekle("1"), {}, bakimBekle("Thu, 01 Jan 1970 00:00:00 GMT")},
            {1s, 2s, 4s, 1s, 1s},
            {ulasilamadi(bakimda, "1s"), ulasilamadi(bakimda, "2s"),
             "sunucu 1s beklenmesini istiyor (Retry-After)", ulasilamadi(bakimda, "4s"),
             "sunucu 0s beklenmesini istiyor (Retry-After)", ulasilamadi(bakimda, "1s")}}),
    [](const auto& i) { return std::string(i.param.ad); });

const std::vector<Yazici> kasa{{"Kasa", YaziciDurumu::hazir}};

// A failed poll, two jobs, then the end: each change goes out once, the
// report and each job's outcome as soon as they are known.
TEST_F(DonguTest, DurumDegisiklikleriniYayinlar) {
    siraya("GET /ajan/isler", {bakim, bakim, is("A"), is("B"), {}});
    baskiHatalari_ = {Hata{}, Hata("kagit bitti")};
    std::vector<DuvarZamani> baskiAnlari;
    baskida_ = [&](const std::string&) { baskiAnlari.push_back(saat_->duvar()); };
    std::vector<DurumBilgisi> durumlar;
    donguSecenekleri secenekler;
    secenekler.durumYayinla = [&](const DurumBilgisi& d) { durumlar.push_back(d); };
    EXPECT_EQ(calistir(secenekler), errIptalEdildi);
    ASSERT_EQ(baskiAnlari.size(), 2u);
    const SonIs a{"A", baskiAnlari[0], true, ""};
    const SonIs b{"B", baskiAnlari[1], false, "kagit bitti"};
    EXPECT_THAT(durumlar,
                ElementsAre(DurumBilgisi{AjanDurumu::basliyor, {}, "", {}},
                            DurumBilgisi{AjanDurumu::basliyor, kasa, "", {}},
                            DurumBilgisi{AjanDurumu::ulasilamiyor, kasa, "sunucu 503: bakim", {}},
                            DurumBilgisi{AjanDurumu::yazdiriyor, kasa, "", {}},
                            DurumBilgisi{AjanDurumu::yazdiriyor, kasa, "", a},
                            DurumBilgisi{AjanDurumu::hazir, kasa, "", a},
                            DurumBilgisi{AjanDurumu::yazdiriyor, kasa, "", a},
                            DurumBilgisi{AjanDurumu::yazdiriyor, kasa, "", b},
                            DurumBilgisi{AjanDurumu::hazir, kasa, "", b},
                            DurumBilgisi{AjanDurumu::duruyor, kasa, "", b}));
}

// Stopping shows while the job in hand is still printing, and nothing the job
// does afterwards takes it back.
TEST_F(DonguTest, IptalBaskiBitmedenDuruyorYayinlar) {
    siraya("GET /ajan/isler", {is("A")});
    std::vector<DurumBilgisi> durumlar;
    std::vector<DurumBilgisi> baskidaYayinlanan;
    DuvarZamani baskiAni;
    baskida_ = [&](const std::string&) {
        b_.iptal();
        baskidaYayinlanan = durumlar;
        baskiAni = saat_->duvar();
    };
    donguSecenekleri secenekler;
    secenekler.durumYayinla = [&](const DurumBilgisi& d) { durumlar.push_back(d); };
    EXPECT_EQ(calistir(secenekler), errIptalEdildi);
    const std::vector<DurumBilgisi> baskiSirasinda{{AjanDurumu::basliyor, {}, "", {}},
                                                   {AjanDurumu::basliyor, kasa, "", {}},
                                                   {AjanDurumu::yazdiriyor, kasa, "", {}},
                                                   {AjanDurumu::duruyor, kasa, "", {}}};
    EXPECT_EQ(baskidaYayinlanan, baskiSirasinda);
    std::vector<DurumBilgisi> hepsi = baskiSirasinda;
    hepsi.push_back({AjanDurumu::duruyor, kasa, "", SonIs{"A", baskiAni, true, ""}});
    EXPECT_EQ(durumlar, hepsi);
}

TEST(GeriCekilme, OtuzSaniyedeDurur) {
    const std::vector<std::pair<int64_t, Sure>> tablo{
        {-1, 1s}, {0, 1s},  {1, 1s},   {2, 2s},   {3, 4s},
        {5, 16s}, {6, 30s}, {11, 30s}, {12, 30s}, {std::numeric_limits<int64_t>::max(), 30s}};
    for (const auto& [n, d] : tablo) EXPECT_EQ(geriCekilme(n), d) << n;
}

struct HizSatiri {
    const char* ad;
    Sure bildirimSuresi;
    Sure yanitSuresi;
    std::vector<std::string> istekler;
};

class DonguHizTest : public DonguTest, public ::testing::WithParamInterface<HizSatiri> {};

TEST_P(DonguHizTest, BosYanitlardaSaniyedeEnFazlaBirIstek) {
    const HizSatiri& s = GetParam();
    siraya("PUT /ajan/yazicilar", {{204, "", s.bildirimSuresi}});
    siraya("GET /ajan/isler", tekrar({204, "", s.yanitSuresi}, 2));
    EXPECT_EQ(calistir(), errIptalEdildi);
    EXPECT_THAT(istekler(), ElementsAreArray(s.istekler));
}

INSTANTIATE_TEST_SUITE_P(
    , DonguHizTest,
    ::testing::Values(
        HizSatiri{"Aninda",
                  0s,
                  0s,
                  {"PUT /ajan/yazicilar 0s", "GET /ajan/isler 0s", "GET /ajan/isler 1s",
                   "GET /ajan/isler 2s"}},
        HizSatiri{"YanitBiraz",
                  0s,
                  400ms,
                  {"PUT /ajan/yazicilar 0s", "GET /ajan/isler 0s", "GET /ajan/isler 1s",
                   "GET /ajan/isler 2s"}},
        // The first cycle already took 1.5 s, so its empty poll is not followed by a pause.
        HizSatiri{"BildirimSaniyedenUzun",
                  1500ms,
                  0s,
                  {"PUT /ajan/yazicilar 0s", "GET /ajan/isler 1.5s", "GET /ajan/isler 1.5s",
                   "GET /ajan/isler 2.5s"}}),
    [](const auto& i) { return std::string(i.param.ad); });

TEST_F(DonguTest, OnaylanmayanBaskiTekrarBasilmazOnaydanSonraUnutulur) {
    siraya("GET /ajan/isler", {is("A"), is("A"), is("A")});
    siraya("POST /ajan/isler/A/sonuc", tekrar(hata500, 3));
    baskida_ = [this](const std::string&) { saat_->sanal.ilerle(1203600us); };
    EXPECT_EQ(calistir(), errIptalEdildi);
    EXPECT_THAT(basilanlar_, ElementsAre("govde-A", "govde-A"));
    EXPECT_THAT(govdeler("POST /ajan/isler/A/sonuc"),
                ElementsAreArray(std::vector<std::string>(5, R"({"basildi":true,"jeton":"j-A"})")));
    EXPECT_THAT(
        satirlar(),
        ElementsAre(bildirildi, "is A (fis) basildi: 7 bayt, 1.204s",
                    bildirilemedi("A", 1, "sunucu 500"), bildirilemedi("A", 2, "sunucu 500"),
                    bildirilemedi("A", 3, "sunucu 500"),
                    "is A (fis) daha once basilmisti, yeniden basilmiyor; yalniz sonuc "
                    "bildiriliyor",
                    "is A (fis) basildi: 7 bayt, 1.204s"));
}

// What a service may put in a reply besides the job must not keep the job
// from printing: each of these is printed and acknowledged.
TEST_F(DonguTest, AlisilmadikYanittakiIsBasilirVeOnaylanir) {
    const auto degistir = [](std::string govde, const std::string& eski, const std::string& yeni) {
        return govde.replace(govde.find(eski), eski.size(), yeni);
    };
    siraya("GET /ajan/isler",
           {{200, degistir(is("C").govde, R"("tur":"fis")", "\"tur\":\"fis\xff\"")},
            {200, degistir(is("D").govde, R"("jeton":"j-D")", R"("jeton":"j-D\udc00")")},
            {200, degistir(is("E").govde, R"("bicim")", R"("oncelik":1e400,"eski":-0,"bicim")")},
            {200, is("F").govde + " sonrasi {"}});
    EXPECT_EQ(calistir(), errIptalEdildi);
    EXPECT_THAT(basilanlar_, ElementsAre("govde-C", "govde-D", "govde-E", "govde-F"));
    for (const char* id : {"C", "E", "F"}) {
        EXPECT_THAT(govdeler("POST /ajan/isler/" + std::string(id) + "/sonuc"),
                    ElementsAre(R"({"basildi":true,"jeton":"j-)" + std::string(id) + "\"}"));
    }
    EXPECT_THAT(govdeler("POST /ajan/isler/D/sonuc"),
                ElementsAre("{\"basildi\":true,\"jeton\":\"j-D\xef\xbf\xbd\"}"));
    EXPECT_THAT(satirlar(), Contains("is C (fis\xef\xbf\xbd) basildi: 7 bayt, 0s"));
}

TEST_F(DonguTest, BasilamayanIsHatirlanmaz) {
    siraya("GET /ajan/isler", {is("B"), is("B")});
    siraya("POST /ajan/isler/B/sonuc", tekrar(hata500, 3));
    baskiHatalari_.push_back(Hata("kagit bitti"));
    EXPECT_EQ(calistir(), errIptalEdildi);
    EXPECT_THAT(basilanlar_, ElementsAre("govde-B", "govde-B"));
    EXPECT_THAT(govdeler("POST /ajan/isler/B/sonuc"),
                ElementsAre(R"({"basildi":false,"hata":"kagit bitti","jeton":"j-B"})",
                            R"({"basildi":false,"hata":"kagit bitti","jeton":"j-B"})",
                            R"({"basildi":false,"hata":"kagit bitti","jeton":"j-B"})",
                            R"({"basildi":true,"jeton":"j-B"})"));
    EXPECT_THAT(
        satirlar(),
        ElementsAre(bildirildi, "is B (fis) basilamadi: kagit bitti",
                    bildirilemedi("B", 1, "sunucu 500"), bildirilemedi("B", 2, "sunucu 500"),
                    bildirilemedi("B", 3, "sunucu 500"), "is B (fis) basildi: 7 bayt, 0s"));
}

TEST_F(DonguTest, BellegiYetmeyenIsBasarisizBildirilirSonrakiBasilir) {
    siraya("GET /ajan/isler", {is("A"), is("B")});
    baskida_ = [](const std::string& govde) {
        if (govde == "govde-A") throw std::bad_alloc();
    };
    EXPECT_EQ(calistir(), errIptalEdildi);
    EXPECT_THAT(basilanlar_, ElementsAre("govde-A", "govde-B"));
    EXPECT_THAT(govdeler("POST /ajan/isler/A/sonuc"),
                ElementsAre(R"({"basildi":false,"hata":"is icin bellek yetmedi","jeton":"j-A"})"));
    EXPECT_THAT(govdeler("POST /ajan/isler/B/sonuc"),
                ElementsAre(R"({"basildi":true,"jeton":"j-B"})"));
    EXPECT_THAT(satirlar(), ElementsAre(bildirildi, "is A (fis) basilamadi: is icin bellek yetmedi",
                                        "is B (fis) basildi: 7 bayt, 0s"));
}

TEST_F(DonguTest, ServisMetinleriGunlukteSatirKirmaz) {
    siraya("GET /ajan/isler",
           {{503, R"({"hata":"x\n2026/01/01 00:00:00 sahte"})"},
            {200, R"({"isler":[{"id":"A\r\n2026/01/01 00:00:00 sahte","tur":"fis\u001b[2J",)"
                  R"("hedef":"tcp:127.0.0.1:9100","govde":"eA==","jeton":"j","bicim":"HAM"}]})"}});
    EXPECT_EQ(calistir(), errIptalEdildi);
    EXPECT_THAT(basilanlar_, ElementsAre("x"));
    // The test service knows no such path: every delivery fails with 404.
    const std::string id = "A\\r\\n2026/01/01 00:00:00 sahte";
    EXPECT_THAT(satirlar(),
                ElementsAre(bildirildi,
                            "sunucuya ulasilamadi (sunucu 503: x\\n2026/01/01 00:00:00 "
                            "sahte); 1s sonra yeniden",
                            "is " + id + " (fis\\x1b[2J) basildi: 1 bayt, 0s",
                            bildirilemedi(id, 1, "sunucu 404"), bildirilemedi(id, 2, "sunucu 404"),
                            bildirilemedi(id, 3, "sunucu 404")));
    const std::string metin = gunlukYazar_->metin();
    EXPECT_EQ(std::count(metin.begin(), metin.end(), '\n'), 6);
}

// A job of the given format; its target is the one DonguTest's print function expects.
Yanit bicimliIs(const std::string& id, const std::string& bicim, const std::string& govde) {
    return {200, R"({"isler":[{"id":")" + id +
                     R"(","tur":"fis","hedef":"tcp:127.0.0.1:9100","govde":")" +
                     base64Kodla(govde) + R"(","jeton":"j-)" + id + R"(","kiraMs":0,"bicim":")" +
                     bicim + R"("}]})"};
}

// A job too large to hold is reported as failed, so the service stops
// handing it out, and the next one prints.
TEST_F(DonguTest, SiniriAsanIsBasarisizBildirilirSonrakiBasilir) {
    siraya("GET /ajan/isler", {bicimliIs("G", "HAM", std::string(70000002, 'x')), is("H")});
    // An hour's poll: a sanitizer build reads this 93 MB reply slower than a
    // usual poll's time limit allows, and the limit is not what this test is about.
    donguSecenekleri secenekler;
    secenekler.bekle = 3600;
    EXPECT_EQ(calistir(std::move(secenekler)), errIptalEdildi);
    EXPECT_THAT(basilanlar_, ElementsAre("govde-H"));
    EXPECT_THAT(govdeler("POST /ajan/isler/G/sonuc"),
                ElementsAre("{\"basildi\":false,\"hata\":\"is govdesi 67108864 bayt sinirini "
                            "asiyor (70000002 bayt)\",\"jeton\":\"j-G\"}"));
    EXPECT_THAT(govdeler("POST /ajan/isler/H/sonuc"),
                ElementsAre(R"({"basildi":true,"jeton":"j-H"})"));
}

TEST_F(DonguTest, BicimeGoreBasarFisCizilmisGelirBilinmeyenBicimReddedilir) {
    siraya("GET /ajan/isler",
           {bicimliIs("T", "TERMAL", test::referansFis()), bicimliIs("P", "PDF", "x")});
    donguSecenekleri secenekler;
    int yuzeyler = 0;
    secenekler.ciziciUret = [&] {
        ++yuzeyler;
        return yeniTermalCizici();
    };
    EXPECT_EQ(calistir(std::move(secenekler)), errIptalEdildi);
    EXPECT_EQ(yuzeyler, 1);
    ASSERT_EQ(basilanlar_.size(), 1u);
    EXPECT_EQ(basilanlar_[0].size(), 4347u);
    EXPECT_EQ(basilanlar_[0].substr(0, 3), "\x1B\x40\x0A");
    EXPECT_THAT(govdeler("POST /ajan/isler/P/sonuc"),
                ElementsAre(R"({"basildi":false,"hata":"bilinmeyen is bicimi \"PDF\"; )"
                            R"(yazici programini guncelleyin","jeton":"j-P"})"));
}

struct BudamaSatiri {
    const char* ad;
    Sure araSure;  // time B takes to print
    std::vector<std::string> basilanlar;
};

class DonguBudamaTest : public DonguTest, public ::testing::WithParamInterface<BudamaSatiri> {};

// A goes into the journal as the poll hands it out, at 0 s, and its
// unacknowledged delivery ends at 3 s; B's at once after its print. However
// long B took, A is still on record when the service hands it out again.
TEST_P(DonguBudamaTest, EskiKayitServisBirakanaDekKalir) {
    const BudamaSatiri& s = GetParam();
    siraya("GET /ajan/isler", {is("A"), is("B"), is("A")});
    baskida_ = [&](const std::string& govde) {
        if (govde == "govde-B") saat_->sanal.ilerle(s.araSure);
    };
    siraya("POST /ajan/isler/A/sonuc", tekrar(hata500, 3));
    EXPECT_EQ(calistir(), errIptalEdildi);
    EXPECT_THAT(basilanlar_, ElementsAreArray(s.basilanlar));
}

INSTANTIATE_TEST_SUITE_P(
    , DonguBudamaTest,
    ::testing::Values(BudamaSatiri{"YirmiDortSaatlik", 24h - 3s, {"govde-A", "govde-B"}},
                      BudamaSatiri{"UcGunluk", 72h, {"govde-A", "govde-B"}}),
    [](const auto& i) { return std::string(i.param.ad); });

struct RetSatiri {
    const char* ad;
    std::string istek;
    std::vector<Yanit> oncekiIsler;
    std::vector<std::string> istekler;
    std::vector<std::string> satirlar;
};

class DonguRetTest : public DonguTest, public ::testing::WithParamInterface<RetSatiri> {};

TEST_P(DonguRetTest, BelirtecReddiDonguyuBitirir) {
    const RetSatiri& s = GetParam();
    siraya("GET /ajan/isler", s.oncekiIsler);
    siraya(s.istek, {{401}});
    const Hata h = calistir();
    EXPECT_TRUE(h.iceriyor(errBelirtecReddedildi)) << h.metin();
    EXPECT_FALSE(b_.bitti());
    EXPECT_THAT(istekler(), ElementsAreArray(s.istekler));
    EXPECT_THAT(satirlar(), ElementsAreArray(s.satirlar));
}

INSTANTIATE_TEST_SUITE_P(
    , DonguRetTest,
    ::testing::Values(
        RetSatiri{"Bildirimde", "PUT /ajan/yazicilar", {}, {"PUT /ajan/yazicilar 0s"}, {}},
        RetSatiri{"Beklemede",
                  "GET /ajan/isler",
                  {},
                  {"PUT /ajan/yazicilar 0s", "GET /ajan/isler 0s"},
                  {bildirildi}},
        RetSatiri{"SonucBildiriminde",
                  "POST /ajan/isler/A/sonuc",
                  {is("A")},
                  {"PUT /ajan/yazicilar 0s", "GET /ajan/isler 0s", "POST /ajan/isler/A/sonuc 0s"},
                  {bildirildi, "is A (fis) basildi: 7 bayt, 0s"}}),
    [](const auto& i) { return std::string(i.param.ad); });

TEST_F(DonguTest, GeriCekilirkenIptalHemenDoner) {
    siraya("GET /ajan/isler", {bakim});
    saat_->beklerken = [this] { b_.iptal(); };
    EXPECT_EQ(calistir(), errIptalEdildi);
    EXPECT_THAT(istekler(), ElementsAre("PUT /ajan/yazicilar 0s", "GET /ajan/isler 0s"));
    EXPECT_THAT(beklemeler(), IsEmpty());
    EXPECT_THAT(
        satirlar(),
        ElementsAre(bildirildi, "sunucuya ulasilamadi (sunucu 503: bakim); 1s sonra yeniden"));
}

TEST_F(DonguTest, BaskiSirasindaIptalBaskiyiVeSonucuBitirir) {
    siraya("GET /ajan/isler", {is("A", 60000)});
    siraya("POST /ajan/isler/A/sonuc", {hata500});
    baskida_ = [this](const std::string&) {
        b_.iptal();
        saat_->sanal.ilerle(2s);
    };
    EXPECT_EQ(calistir(), errIptalEdildi);
    EXPECT_THAT(istekler(),
                ElementsAre("PUT /ajan/yazicilar 0s", "GET /ajan/isler 0s",
                            "POST /ajan/isler/A/sonuc 2s", "POST /ajan/isler/A/sonuc 3s"));
    EXPECT_THAT(satirlar(), ElementsAre(bildirildi, "is A (fis) basildi: 7 bayt, 2s",
                                        bildirilemedi("A", 1, "sunucu 500")));
}

// A spooled job is followed for half the time left until its result is due,
// at most a minute, and a stop request does not cut that short.
TEST_F(DonguTest, KuyrukTakibiKiraylaSinirliDurdurmaIleKesilmez) {
    siraya("GET /ajan/isler", {is("A", 60000), is("B"), is("C", 600000)});
    std::vector<Sure> takipler;
    baskida_ = [&](const std::string& govde) {
        takipler.push_back(takip_->sonAn() - saat_->simdi());
        if (govde == "govde-C") b_.iptal();
        EXPECT_FALSE(takip_->bitti());
    };
    EXPECT_EQ(calistir(), errIptalEdildi);
    EXPECT_THAT(takipler, ElementsAre(22500ms, 10s, 60s));
}

using enum TeslimSonucu;

struct TeslimSatiri {
    const char* ad;
    int64_t kiraMs;
    std::optional<Sure> alindi;  // receipt time relative to the start of delivery
    std::vector<Yanit> yanitlar;
    TeslimSonucu sonuc;
    std::vector<Sure> beklemeler;
    size_t istekSayisi;
    std::vector<Matcher<std::string>> satirlar;
};

class TeslimTest : public SahteServis,
                   public ::testing::WithParamInterface<std::tuple<TeslimSatiri, bool>> {};

// Every case runs twice, the second time with the run context already
// cancelled: an interrupt must change nothing about the delivery.
TEST_P(TeslimTest, KiraIcindeIsrarla) {
    const auto& [s, iptal] = GetParam();
    if (iptal) b_.iptal();
    siraya("POST /ajan/isler/A/sonuc", s.yanitlar);
    Is is = isA();
    is.KiraMs = s.kiraMs;
    if (s.alindi) is.AlindigiAn = baslangic_ + *s.alindi;
    EXPECT_EQ(sonucBildirIsrarla(b_, api_, is, {}, gunluk_, zar_), s.sonuc);
    EXPECT_EQ(beklemeler(), s.beklemeler);
    EXPECT_EQ(govdeler("POST /ajan/isler/A/sonuc").size(), s.istekSayisi);
    EXPECT_THAT(satirlar(), ElementsAreArray(s.satirlar));
}

const std::string alindi409 = "sunucu 409: bu isin sonucu zaten alindi";

std::vector<Matcher<std::string>> basarisizlar(size_t n) {
    std::vector<Matcher<std::string>> o;
    for (size_t i = 1; i <= n; ++i) o.push_back(bildirilemedi("A", int(i), "sunucu 500"));
    return o;
}

// An attempt that begins at the deadline fails inside the client, in its own words.
std::vector<Matcher<std::string>> sonundaSuresiDolan(size_t n) {
    auto o = basarisizlar(n - 1);
    o.push_back(StartsWith(bildirilemedi("A", int(n), "")));
    return o;
}

INSTANTIATE_TEST_SUITE_P(
    , TeslimTest,
    ::testing::Combine(
        ::testing::Values(
            TeslimSatiri{
                "IkinciDenemedeOnay", 60000, 0s, {hata500}, onaylandi, {1s}, 2, basarisizlar(1)},
            // 60 s of lease less the 15 s request limit: the deadline is at 45 s.
            TeslimSatiri{"KiraSonunaKadar",
                         60000,
                         0s,
                         tekrar(hata500, 6),
                         onaylanmadi,
                         {1s, 2s, 4s, 8s, 16s, 14s},
                         6,
                         sonundaSuresiDolan(7)},
            TeslimSatiri{"KirasiGecmisTekDeneme",
                         60000,
                         -50s,
                         {},
                         onaylanmadi,
                         {},
                         0,
                         sonundaSuresiDolan(1)},
            TeslimSatiri{"KirasizUcDeneme",
                         0,
                         0s,
                         tekrar(hata500, 3),
                         onaylanmadi,
                         {1s, 2s},
                         3,
                         basarisizlar(3)},
            TeslimSatiri{"EksiKiraKirasizdir",
                         -1,
                         0s,
                         tekrar(hata500, 3),
                         onaylanmadi,
                         {1s, 2s},
                         3,
                         basarisizlar(3)},
            // 20 s from the start of delivery, without the three-attempt cap.
            TeslimSatiri{"AlinmaAniYoksaYirmiSaniye",
                         60000,
                         std::nullopt,
                         tekrar(hata500, 5),
                         onaylanmadi,
                         {1s, 2s, 4s, 8s, 5s},
                         5,
                         sonundaSuresiDolan(6)},
            TeslimSatiri{
                "BelirtecReddiHemenDoner", 60000, 0s, {{401}}, belirtecReddedildi, {}, 1, {}},
            TeslimSatiri{"IstenenKadarBekler",
                         60000,
                         0s,
                         {bakimBekle("5"), bakimBekle("5")},
                         onaylandi,
                         {5s, 5s},
                         3,
                         {bildirilemedi("A", 1, "sunucu 503: bakim"),
                          "is A sonucu icin sunucu 5s beklenmesini istiyor (Retry-After)",
                          bildirilemedi("A", 2, "sunucu 503: bakim")}},
            // 45 s are left of the lease: a wait of a minute would only hold the loop up.
            TeslimSatiri{"KiraSonrasiniIsterseBirakir",
                         60000,
                         0s,
                         {bakimBekle("60")},
                         onaylanmadi,
                         {},
                         1,
                         {bildirilemedi("A", 1, "sunucu 503: bakim"),
                          "is A sonucu kira bitmeden yeniden denenemez: sunucu 1m0s beklenmesini "
                          "istiyor (Retry-After)"}},
            // This run's own delivery tries a refused result again like any other failure.
            TeslimSatiri{"AlinmisSonucYenidenDenenir",
                         0,
                         0s,
                         tekrar({409, R"({"hata":"bu isin sonucu zaten alindi"})"}, 3),
                         onaylanmadi,
                         {1s, 2s},
                         3,
                         {bildirilemedi("A", 1, alindi409), bildirilemedi("A", 2, alindi409),
                          bildirilemedi("A", 3, alindi409)}}),
        ::testing::Bool()),
    [](const auto& i) {
        return std::string(std::get<0>(i.param).ad) + (std::get<1>(i.param) ? "Iptalde" : "");
    });

TEST_F(SahteServis, SonucGovdesiBaskiHatasiniTasir) {
    const std::string uzun = std::string(499, 'a') + "ş" + std::string(200, 'b');
    const std::vector<std::pair<Hata, std::optional<std::string>>> tablo{
        {Hata{}, std::nullopt},
        {Hata("kagit bitti"), "kagit bitti"},
        {Hata(""), ""},
        {Hata(std::string(700, 'x')), std::string(500, 'x')},
        // The cut leaves half of "ş", which travels as U+FFFD.
        {Hata(uzun), std::string(499, 'a') + "\uFFFD"},
    };
    for (const auto& [baskiHatasi, _] : tablo) {
        EXPECT_EQ(sonucBildirIsrarla(b_, api_, isA(), baskiHatasi, gunluk_, zar_), onaylandi);
    }
    const auto govde = govdeler("POST /ajan/isler/A/sonuc");
    ASSERT_EQ(govde.size(), tablo.size());
    for (size_t i = 0; i < tablo.size(); ++i) {
        SCOPED_TRACE(govde[i]);
        bool basildi = false;
        // Stays when the body has no "hata".
        std::string hata = "(yok)";
        std::string jeton;
        ASSERT_FALSE(jsonCoz(govde[i], JsonKipi::kati, [&](JsonAlanlar& f) {
            f.mantiksal("basildi", basildi);
            f.metin("hata", hata);
            f.metin("jeton", jeton);
        }));
        const auto& beklenen = tablo[i].second;
        EXPECT_EQ(basildi, !beklenen.has_value());
        EXPECT_EQ(hata, beklenen.value_or("(yok)"));
        EXPECT_EQ(jeton, "j-A");
    }
}

// The job is on the disk, in hand, before its first byte goes to the printer,
// and with its outcome before the result goes out; once acknowledged it is gone.
TEST_F(DonguTest, IsDefteriBaskidanVeBildirimdenOnceDiskteOlur) {
    siraya("GET /ajan/isler", {is("A", 60000)});
    std::mutex mu;  // the service's thread sees the second
    std::vector<std::vector<DefterKaydi>> goruldu;
    baskida_ = [&](const std::string&) {
        std::lock_guard k(mu);
        goruldu.push_back(diskteki());
    };
    istekte_ = [&](const std::string& istek) {
        std::lock_guard k(mu);
        if (istek == "POST /ajan/isler/A/sonuc") goruldu.push_back(diskteki());
    };
    EXPECT_EQ(calistir(), errIptalEdildi);
    std::lock_guard k(mu);
    const DefterKaydi elde{"A", "j-A", 60000, baslangic_, baslangic_, DefterDurumu::elde, ""};
    DefterKaydi basildi = elde;
    basildi.durum = DefterDurumu::basildi;
    EXPECT_THAT(goruldu, ElementsAre(ElementsAre(elde), ElementsAre(basildi)));
    EXPECT_THAT(diskteki(), IsEmpty());
}

Is defterIsi(const std::string& id, int64_t kiraMs = 0, Zaman alindi = {}) {
    Is is;
    is.Id = id;
    is.Jeton = "j-" + id;
    is.KiraMs = kiraMs;
    is.AlindigiAn = alindi;
    return is;
}

// What an earlier run could not deliver goes out before the first poll: a
// printed job as printed, a refused result is dropped, and a job that was in
// hand is reported as not printed with its reason, after its lease as well as
// within it, and is never printed again.
TEST_F(DonguTest, OncekiCalismaninSonuclariIlkYoklamadanOnceBildirilir) {
    oncekiCalisma([&](IsDefteri& d) {
        ASSERT_FALSE(d.elde(defterIsi("A")));
        ASSERT_FALSE(d.sonuc("A", true, ""));
        ASSERT_FALSE(d.elde(defterIsi("B")));
        ASSERT_FALSE(d.sonuc("B", false, "kagit bitti"));
        // 60 s of lease from 50 s ago: less the request limit, it ran out 5 s ago.
        ASSERT_FALSE(d.elde(defterIsi("C", 60000, saat_->simdi() - 50s)));
    });
    siraya("POST /ajan/isler/B/sonuc", {{409, R"({"hata":"bu isin sonucu zaten alindi"})"}});
    siraya("POST /ajan/isler/C/sonuc", {hata500});
    siraya("GET /ajan/isler", {is("C", 60000), is("D")});
    EXPECT_EQ(calistir(), errIptalEdildi);
    EXPECT_THAT(basilanlar_, ElementsAre("govde-D"));
    EXPECT_THAT(
        istekler(),
        ElementsAre("POST /ajan/isler/A/sonuc 0s", "POST /ajan/isler/B/sonuc 0s",
                    "POST /ajan/isler/C/sonuc 0s", "PUT /ajan/yazicilar 0s", "GET /ajan/isler 0s",
                    "POST /ajan/isler/C/sonuc 0s", "GET /ajan/isler 0s",
                    "POST /ajan/isler/D/sonuc 0s", "GET /ajan/isler 0s"));
    EXPECT_THAT(govdeler("POST /ajan/isler/A/sonuc"),
                ElementsAre(R"({"basildi":true,"jeton":"j-A"})"));
    EXPECT_THAT(govdeler("POST /ajan/isler/B/sonuc"),
                ElementsAre(R"({"basildi":false,"hata":"kagit bitti","jeton":"j-B"})"));
    EXPECT_THAT(govdeler("POST /ajan/isler/C/sonuc"),
                Each(StrEq(R"({"basildi":false,"hata":"baski sirasinda ajan durdu; is yeniden )"
                           R"(basilmadi","jeton":"j-C"})")));
    EXPECT_THAT(
        satirlar(),
        ElementsAre("is A sonucu onceki calismadan bildiriliyor",
                    "is B sonucu onceki calismadan bildiriliyor",
                    "is B sonucu reddedildi, yeniden denenmeyecek: sunucu 409: bu isin sonucu "
                    "zaten alindi",
                    "is C: baski sirasinda ajan durdu; is yeniden basilmadi",
                    StartsWith(bildirilemedi("C", 1, "")), kaldi("C"), bildirildi,
                    "is C (fis) basilamadi: baski sirasinda ajan durdu; is yeniden basilmadi",
                    "is D (fis) basildi: 7 bayt, 0s"));
    EXPECT_THAT(diskteki(), IsEmpty());
}

TEST_F(DonguTest, BaslangicTeslimindeBelirtecReddiDonguyuBitirir) {
    oncekiCalisma([&](IsDefteri& d) {
        ASSERT_FALSE(d.elde(defterIsi("A")));
        ASSERT_FALSE(d.sonuc("A", true, ""));
    });
    siraya("POST /ajan/isler/A/sonuc", {{401}});
    const Hata h = calistir();
    EXPECT_TRUE(h.iceriyor(errBelirtecReddedildi)) << h.metin();
    EXPECT_THAT(istekler(), ElementsAre("POST /ajan/isler/A/sonuc 0s"));
    const std::vector<DefterKaydi> kalan = diskteki();
    ASSERT_EQ(kalan.size(), 1u);
    EXPECT_EQ(kalan[0].id, "A");
    EXPECT_EQ(kalan[0].durum, DefterDurumu::basildi);
}

// A stop during the deliveries at start ends them as it ends any wait (here
// the one before the second attempt): what was not acknowledged waits in the
// journal for the next start.
TEST_F(DonguTest, BaslangicTeslimindeDurdurulanAjanKalanlariSaklar) {
    oncekiCalisma([&](IsDefteri& d) {
        for (const char* id : {"A", "B"}) {
            ASSERT_FALSE(d.elde(defterIsi(id)));
            ASSERT_FALSE(d.sonuc(id, true, ""));
        }
    });
    siraya("POST /ajan/isler/A/sonuc", tekrar(hata500, 3));
    saat_->beklerken = [&] { b_.iptal(); };
    EXPECT_EQ(calistir(), errIptalEdildi);
    EXPECT_THAT(istekler(), ElementsAre("POST /ajan/isler/A/sonuc 0s"));
    EXPECT_THAT(satirlar(), ElementsAre("is A sonucu onceki calismadan bildiriliyor",
                                        bildirilemedi("A", 1, "sunucu 500"), kaldi("A")));
    EXPECT_EQ(test::defterOzeti(diskteki()), "A:basildi B:basildi");
}

// The journal as the wall clock stood when the agent stopped; then the clock
// is moved. A job in hand three days before is reported cut at the start,
// long after its lease, so the service does not hand it out again. Times a
// month ahead (a clock set back) count from the start: the leftover's
// delivery ends within its lease, then the loop polls and prints.
struct DuvarSatiri {
    const char* ad;
    Sure kayma;                // how the wall clock moved between the two runs
    std::vector<Yanit> isler;  // what the service then hands out
    std::vector<std::string> istekler;
    std::vector<Matcher<const std::string&>> satirlar;
};

class DuvarSaatiTest : public DonguTest, public ::testing::WithParamInterface<DuvarSatiri> {};

TEST_P(DuvarSaatiTest, KalanIsSaatNeOlursaOlsunBirKezBasilir) {
    const DuvarSatiri& s = GetParam();
    oncekiCalisma([&](IsDefteri& d) {
        ASSERT_FALSE(d.elde(defterIsi("A", 60000, saat_->simdi())));
        ASSERT_FALSE(d.elde(defterIsi("B", 60000, saat_->simdi())));
        ASSERT_FALSE(d.sonuc("B", true, ""));
    });
    saat_->sanal.duvariKaydir(s.kayma);
    siraya("POST /ajan/isler/B/sonuc", tekrar(hata500, 8));
    siraya("GET /ajan/isler", s.isler);
    EXPECT_EQ(calistir(), errIptalEdildi);
    EXPECT_THAT(basilanlar_, ElementsAre("govde-C"));
    EXPECT_THAT(istekler(), ElementsAreArray(s.istekler));
    EXPECT_THAT(govdeler("POST /ajan/isler/A/sonuc"),
                ElementsAre(R"({"basildi":false,"hata":"baski sirasinda ajan durdu; is yeniden )"
                            R"(basilmadi","jeton":"j-A"})"));
    EXPECT_THAT(satirlar(), ElementsAreArray(s.satirlar));
    EXPECT_EQ(test::defterOzeti(diskteki()), "B:basildi");
}

const std::string eldeyken = "is A: baski sirasinda ajan durdu; is yeniden basilmadi";
const std::string oncekiB = "is B sonucu onceki calismadan bildiriliyor";

INSTANTIATE_TEST_SUITE_P(
    , DuvarSaatiTest,
    ::testing::Values(
        // Both leases ran out over the weekend: each is still sent once. A's
        // cut copy is acknowledged; B's refused delivery waits for the next start.
        DuvarSatiri{
            "UcGunIleri",
            72h,
            {is("C")},
            {"POST /ajan/isler/A/sonuc 0s", "POST /ajan/isler/B/sonuc 0s", "PUT /ajan/yazicilar 0s",
             "GET /ajan/isler 0s", "POST /ajan/isler/C/sonuc 0s", "GET /ajan/isler 0s"},
            {eldeyken, oncekiB, bildirilemedi("B", 1, "sunucu 500"), kaldi("B"), bildirildi,
             "is C (fis) basildi: 7 bayt, 0s"}},
        DuvarSatiri{"BirAyGeri",
                    -24h * 30,
                    {is("C")},
                    {"POST /ajan/isler/A/sonuc 0s", "POST /ajan/isler/B/sonuc 0s",
                     "POST /ajan/isler/B/sonuc 1s", "POST /ajan/isler/B/sonuc 3s",
                     "POST /ajan/isler/B/sonuc 7s", "POST /ajan/isler/B/sonuc 15s",
                     "POST /ajan/isler/B/sonuc 31s", "PUT /ajan/yazicilar 45s",
                     "GET /ajan/isler 45s", "POST /ajan/isler/C/sonuc 45s", "GET /ajan/isler 45s"},
                    {eldeyken, oncekiB, bildirilemedi("B", 1, "sunucu 500"),
                     bildirilemedi("B", 2, "sunucu 500"), bildirilemedi("B", 3, "sunucu 500"),
                     bildirilemedi("B", 4, "sunucu 500"), bildirilemedi("B", 5, "sunucu 500"),
                     bildirilemedi("B", 6, "sunucu 500"), StartsWith(bildirilemedi("B", 7, "")),
                     kaldi("B"), bildirildi, "is C (fis) basildi: 7 bayt, 0s"}}),
    [](const auto& i) { return std::string(i.param.ad); });

// A journal that the disk refuses does not stop printing: the job prints and
// is remembered in memory, one line a job says what a restart may do, and the
// next job writes the journal again, the earlier job with it.
TEST_F(DonguTest, YazilamayanDefterBaskiyiDurdurmaz) {
    int tur = 0;
    yaziciListesi_ = [&]() -> Sonuc<std::vector<Yazici>> {
        ++tur;
        // A folder where the journal should be: nothing is written there.
        if (tur == 1) std::filesystem::create_directory(defterYolu());
        if (tur == 3) std::filesystem::remove(defterYolu());
        return kasa;
    };
    siraya("GET /ajan/isler", {is("A"), is("A"), is("B")});
    siraya("POST /ajan/isler/A/sonuc", tekrar(hata500, 6));
    donguSecenekleri secenekler;
    secenekler.bildirimAraligi = 0s;
    EXPECT_EQ(calistir(secenekler), errIptalEdildi);
    EXPECT_THAT(basilanlar_, ElementsAre("govde-A", "govde-B"));
    const auto yazilamadi =
        ::testing::AllOf(StartsWith("is A (fis) is defterine yazilamadi ("),
                         ::testing::EndsWith("); ajan yeniden baslarsa is iki kez basilabilir"));
    EXPECT_THAT(
        satirlar(),
        ElementsAre(bildirildi, yazilamadi, "is A (fis) basildi: 7 bayt, 0s",
                    bildirilemedi("A", 1, "sunucu 500"), bildirilemedi("A", 2, "sunucu 500"),
                    bildirilemedi("A", 3, "sunucu 500"), bildirildi, yazilamadi,
                    "is A (fis) daha once basilmisti, yeniden basilmiyor; yalniz sonuc "
                    "bildiriliyor",
                    bildirilemedi("A", 1, "sunucu 500"), bildirilemedi("A", 2, "sunucu 500"),
                    bildirilemedi("A", 3, "sunucu 500"), bildirildi,
                    "is B (fis) basildi: 7 bayt, 0s", bildirildi));
    const std::vector<DefterKaydi> kalan = diskteki();
    ASSERT_EQ(kalan.size(), 1u);
    EXPECT_EQ(kalan[0].id, "A");
    EXPECT_EQ(kalan[0].durum, DefterDurumu::basildi);
}

// When only the new token of a job handed out again does not reach the disk,
// the disk still has the job as printed: the line says what a restart would
// do with it, and it is not a second print.
TEST_F(DonguTest, YeniJetonuYazilamayanIsEskiJetonlaKalir) {
    const std::string yedek = defterYolu() + ".yedek";
    int tur = 0;
    yaziciListesi_ = [&]() -> Sonuc<std::vector<Yazici>> {
        // The journal's disk refuses writes from the second cycle on.
        if (++tur == 2) {
            std::filesystem::rename(defterYolu(), yedek);
            std::filesystem::create_directory(defterYolu());
        }
        return kasa;
    };
    Yanit yeniJeton = is("A");
    yeniJeton.govde.replace(yeniJeton.govde.find("j-A"), 3, "j-A2");
    siraya("GET /ajan/isler", {is("A"), yeniJeton});
    siraya("POST /ajan/isler/A/sonuc", tekrar(hata500, 3));
    donguSecenekleri secenekler;
    secenekler.bildirimAraligi = 0s;
    EXPECT_EQ(calistir(secenekler), errIptalEdildi);
    EXPECT_THAT(basilanlar_, ElementsAre("govde-A"));
    EXPECT_THAT(
        satirlar(),
        ElementsAre(
            bildirildi, "is A (fis) basildi: 7 bayt, 0s", bildirilemedi("A", 1, "sunucu 500"),
            bildirilemedi("A", 2, "sunucu 500"), bildirilemedi("A", 3, "sunucu 500"), bildirildi,
            ::testing::AllOf(
                StartsWith("is A (fis) is defterine yazilamadi ("),
                ::testing::EndsWith("); ajan yeniden baslarsa sonucu eski jetonla bildirir")),
            "is A (fis) daha once basilmisti, yeniden basilmiyor; yalniz sonuc "
            "bildiriliyor",
            bildirildi));
    std::filesystem::remove(defterYolu());
    std::filesystem::rename(yedek, defterYolu());
    const std::vector<DefterKaydi> kalan = diskteki();
    ASSERT_EQ(kalan.size(), 1u);
    EXPECT_EQ(kalan[0].durum, DefterDurumu::basildi);
    EXPECT_EQ(kalan[0].jeton, "j-A");
}

// A text one byte past the limit fails its own job, not the poll: reported as
// not printed while the id and the token are there, skipped with a line when
// the token is not; the next job prints.
TEST_F(DonguTest, SiniriAsanMetinYalnizKendiIsiniDusurur) {
    const auto uzat = [](const std::string& id, const std::string& eski) {
        std::string govde = is(id).govde;
        return Yanit{200, govde.replace(govde.find(eski), eski.size(), std::string(65537, 'x'))};
    };
    siraya("GET /ajan/isler", {uzat("J", "j-J"), uzat("H", "tcp:127.0.0.1:9100"), is("K")});
    EXPECT_EQ(calistir(), errIptalEdildi);
    EXPECT_THAT(basilanlar_, ElementsAre("govde-K"));
    EXPECT_THAT(istekler(),
                ElementsAre("PUT /ajan/yazicilar 0s", "GET /ajan/isler 0s", "GET /ajan/isler 0s",
                            "POST /ajan/isler/H/sonuc 0s", "GET /ajan/isler 0s",
                            "POST /ajan/isler/K/sonuc 0s", "GET /ajan/isler 0s"));
    EXPECT_THAT(govdeler("POST /ajan/isler/H/sonuc"),
                ElementsAre("{\"basildi\":false,\"hata\":\"is metni 65536 bayt sinirini asiyor "
                            "(hedef: 65537 bayt)\",\"jeton\":\"j-H\"}"));
    EXPECT_THAT(satirlar(),
                ElementsAre(bildirildi,
                            "is J (fis) atlandi, sonucu bildirilemez: is metni 65536 bayt "
                            "sinirini asiyor (jeton: 65537 bayt)",
                            "is H (fis) basilamadi: is metni 65536 bayt sinirini asiyor (hedef: "
                            "65537 bayt)",
                            "is K (fis) basildi: 7 bayt, 0s"));
}

TEST(SonucSonAni, DevasaKiraTasmaz) {
    const Zaman simdi = Zaman(std::chrono::hours(24 * 365 * 56));
    Is is = isA();
    is.KiraMs = std::numeric_limits<int64_t>::max();
    is.AlindigiAn = simdi;
    EXPECT_GT(sonucSonAni(is, 15s, simdi), simdi + std::chrono::hours(24 * 365 * 100));
}

}  // namespace
}  // namespace zentrik
