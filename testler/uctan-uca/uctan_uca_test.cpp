// The built agent as a process against the real development service and the
// virtual receipt printer: the Linux program, and the Windows program under
// Wine when the Windows build registers these tests (see CMakeLists.txt).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <regex>
#include <sstream>
#include <thread>

#include "ajan/gunluk_metinleri.hpp"
#include "temel/dosya.hpp"
#include "testler/gecici_dizin.hpp"
#include "testler/kullanim_metni.hpp"
#include "testler/ortak/duzenek.hpp"
#include "testler/ortak/surec.hpp"
#include "testler/uctan-uca/tepsi_ekrani.hpp"
#include "testler/yerel_http.hpp"

namespace zentrik::test {
namespace {

constexpr const char* kKuruldu =
    "Kuruldu. Bu pencereyi kapatabilirsin; program arka planda calismaya devam eder.\n";
// Generous, because a loaded machine and Wine's start-up are slow; a passing
// run is much quicker.
constexpr auto kSinir = 30s;

std::string ornekFis() {
    return dosyaIcerigi(std::string(ZENTRIK_KAYNAK_DIZINI) +
                        "/araclar/fis-onizle/ornekler/market-80mm.json");
}

// A body the printer can tell apart byte for byte.
std::string hamGovde(size_t boyut) {
    std::string g(boyut, '\0');
    for (size_t i = 0; i < boyut; ++i) g[i] = static_cast<char>('a' + i % 26);
    return g;
}

size_t satirSayisi(const std::string& metin, std::string_view aranan) {
    size_t n = 0;
    for (size_t i = metin.find(aranan); i != std::string::npos; i = metin.find(aranan, i + 1)) ++n;
    return n;
}

// How the program under test is started: the Linux program directly, the
// Windows program through Wine with a prefix of its own.
std::vector<std::string> ajanKomutu(const std::string& platform) {
    if (platform == "Linux") return {ZENTRIK_AJAN};
    const char* exe = std::getenv("ZENTRIK_WINDOWS_AJANI");
    const char* onek = std::getenv("ZENTRIK_WINE_ONEKI");
    if (exe == nullptr || onek == nullptr) return {};
    return {std::string(ZENTRIK_KAYNAK_DIZINI) + "/scripts/wine-calistir", onek, exe};
}

class UctanUca : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        komut_ = ajanKomutu(GetParam());
        if (komut_.empty()) GTEST_SKIP() << "ZENTRIK_WINDOWS_AJANI ve ZENTRIK_WINE_ONEKI yok";
        auto s = DenemeSunucusu::baslat(dizin_.yol());
        ASSERT_TRUE(s) << s.error().metin();
        sunucu_.emplace(std::move(*s));
    }

    bool linux() const { return GetParam() == "Linux"; }
    virtual std::string ayarDizini() const { return dizin_.yol("ayar"); }
    std::string ayarDosyasi() const { return ayarDizini() + "/ajan.json"; }
    std::string gunluk() const { return dosyaIcerigi(ayarDizini() + "/ajan.log"); }
    std::string cikti() const { return dosyaIcerigi(dizin_.yol("ajan-cikti.txt")); }

    Sonuc<SanalYazici> yazici(const std::string& kip = "oku", int64_t hiz = 2048) {
        return SanalYazici::baslat(dizin_.yol(), kip, hiz);
    }

    // The agent's environment: a settings directory (the test's own unless
    // `ayar` names another), home and autostart folder of its own.
    std::vector<std::string> ajanOrtami(const std::string& ayar = "") {
        std::filesystem::create_directories(dizin_.yol("ev"));
        return ortamIle({"ZENTRIK_AYAR_DIZINI=" + (ayar.empty() ? ayarDizini() : ayar),
                         "XDG_CONFIG_HOME=" + dizin_.yol("xdg"), "HOME=" + dizin_.yol("ev")});
    }

    std::vector<std::string> ajanArgumanlari(const std::vector<std::string>& argumanlar) const {
        std::vector<std::string> arg = komut_;
        arg.insert(arg.end(), argumanlar.begin(), argumanlar.end());
        return arg;
    }

    // The agent in that environment; its console output goes to
    // ajan-cikti.txt unless `ciktiAdi` names another file.
    Sonuc<Surec> ajanBaslat(const std::vector<std::string>& argumanlar,
                            const std::string& ciktiAdi = "ajan-cikti.txt",
                            const std::string& ayar = "") {
        return Surec::baslat(ajanArgumanlari(argumanlar), ajanOrtami(ayar), dizin_.yol(ciktiAdi));
    }

    // A start of the agent that ends by itself (a second start, -durdur),
    // with its console output.
    Sonuc<KomutSonucu> ajanCalistir(const std::vector<std::string>& argumanlar,
                                    const std::string& ciktiAdi) {
        return komutCalistir(ajanArgumanlari(argumanlar), ajanOrtami(), dizin_.yol(ciktiAdi),
                             kSinir);
    }

    // What a second start or -durdur names: the Linux agent is the process
    // the test started; Wine's process ids are its own.
    std::string surecDeseni(const Surec& ajan) const {
        return linux() ? "\\(surec " + std::to_string(ajan.pid()) + "\\)" : "\\(surec \\d+\\)";
    }

    // A fresh agent through its first-run setup, then into its job loop;
    // the agent id comes from the settings it stored.
    Sonuc<Surec> eslesmisAjan(std::string& ajanId) {
        const std::string kod = DENE(sunucu_->yonetim().kod());
        Surec a = DENE(ajanBaslat({"-sunucu", sunucu_->adres(), "-kod", kod, "-bekle", "1"}));
        if (!kosuluBekle([&] { return gunlukte(yazicilarBildirildiMetni); }, kSinir)) {
            return hataDon(Hata("ajan calismaya baslamadi: " + cikti() + gunluk()));
        }
        const JsonDeger ayar = DENE(JsonDeger::coz(dosyaIcerigi(ayarDosyasi())));
        ajanId = ayar["ajanId"].metin().value_or("");
        return a;
    }

    // A paired agent run silent, as autostart starts it at logon.
    Sonuc<Surec> sessizAjan(std::string& ajanId) {
        Surec kurulan = DENE(eslesmisAjan(ajanId));
        if (kes(kurulan) != 0) return hataDon(Hata("kurulan ajan durmadi: " + gunluk()));
        // The service may still hold the stopped agent's last poll for its
        // one-second wait, and would lease a job queued meanwhile to that
        // dead request.
        std::this_thread::sleep_for(2s);
        Surec a = DENE(ajanBaslat({"-sessiz", "-bekle", "1"}));
        if (!kosuluBekle([&] { return satirSayisi(gunluk(), yazicilarBildirildiMetni) == 2; },
                         kSinir)) {
            return hataDon(Hata("sessiz ajan calismaya baslamadi: " + cikti() + gunluk()));
        }
        return a;
    }

    // A program of the agent's Wine prefix, started the way the agent is.
    std::vector<std::string> onekte(const std::vector<std::string>& program) const {
        std::vector<std::string> arg(komut_.begin(), komut_.end() - 1);
        arg.insert(arg.end(), program.begin(), program.end());
        return arg;
    }

    // Ends every Wine program of the agent's prefix, explorer.exe with its
    // tray icons.
    void wineserverKapat() {
        const auto k = komutCalistir(
            {"/usr/lib/wine/wineserver", "-k"},
            ortamIle({"WINEPREFIX=" + std::string(std::getenv("ZENTRIK_WINE_ONEKI"))}),
            dizin_.yol("wineserver.txt"), kSinir);
        // Its exit code only says whether a server was running.
        EXPECT_TRUE(k) << k.error().metin();
    }

    bool gunlukte(std::string_view metin) const {
        return gunluk().find(metin) != std::string::npos;
    }

    // The log's last line says the agent stopped as it was asked to.
    static bool durduruldu(const std::string& gunlukMetni) {
        return gunlukMetni.ends_with(" " + std::string(durdurulduMetni) + "\n");
    }

    // Interrupts the agent the way Ctrl+C does and gives its exit code.
    std::optional<int> kes(Surec& ajan) {
        ajan.sinyalGonder(SIGINT);
        return ajan.bitisiBekle(kSinir);
    }

    // Queues 448 KiB for the slow printer and returns once the job is in
    // hand: its first bytes have arrived and it is not printed yet. The
    // printer takes some 50 KiB a second (its small receive buffer bounds
    // each step) and the sockets hold a few hundred KiB, so the agent writes
    // this body for a few seconds, well inside its write deadline.
    Sonuc<std::string> yavasIsElde(const SanalYazici& y, const std::string& ajanId,
                                   const std::string& govde) {
        const std::string id = DENE(sunucu_->yonetim().isEkle(ajanId, y.hedef(), "HAM", govde));
        if (!kosuluBekle(
                [&] {
                    const auto bin = y.isDosyalari(".bin");
                    return !bin.empty() && std::filesystem::file_size(bin[0]) > 0;
                },
                kSinir)) {
            return hataDon(Hata("yazici ilk baytlari almadi: " + gunluk()));
        }
        if (!y.isDosyalari(".txt").empty()) {
            return hataDon(Hata("baski durmadan once bitti: " + gunluk()));
        }
        return id;
    }

    // The stopped agent finished the job in hand, reported it printed before
    // it logged its last line, and the printer has every byte.
    void elindekiIsBasildi(const SanalYazici& y, const std::string& id, const std::string& govde) {
        auto sonuc = sunucu_->sonuc(id);
        ASSERT_TRUE(sonuc) << sonuc.error().metin();
        ASSERT_TRUE(sonuc->has_value()) << gunluk();
        EXPECT_TRUE((*sonuc)->basildi);
        const std::string g = gunluk();
        EXPECT_NE(g.find("is " + id + " (baski) basildi: 458752 bayt, "), std::string::npos) << g;
        EXPECT_TRUE(durduruldu(g)) << g;
        ASSERT_TRUE(kosuluBekle([&] { return y.isDosyalari(".txt").size() == 1; }, kSinir));
        EXPECT_EQ(dosyaIcerigi(y.isDosyalari(".bin")[0]), govde);
    }

    GeciciDizin dizin_;
    std::vector<std::string> komut_;
    std::optional<DenemeSunucusu> sunucu_;
};

TEST_P(UctanUca, IlkCalistirmaEslesirAyarlariSaklarVeSonrakiBaslangiclardaKullanir) {
    auto kod = sunucu_->yonetim().kod();
    ASSERT_TRUE(kod) << kod.error().metin();
    auto ajan = ajanBaslat({"-sunucu", sunucu_->adres(), "-kod", *kod, "-bekle", "1"});
    ASSERT_TRUE(ajan) << ajan.error().metin();
    ASSERT_TRUE(kosuluBekle([&] { return gunlukte(yazicilarBildirildiMetni); }, kSinir))
        << cikti() << gunluk();

    // Nothing asked: both values came from the command line. The log
    // lines follow on the console.
    EXPECT_TRUE(cikti().starts_with(kKuruldu)) << cikti();
    EXPECT_EQ(cikti().find("Eslestirme kodu: "), std::string::npos);
    auto ayar = JsonDeger::coz(dosyaIcerigi(ayarDosyasi()));
    ASSERT_TRUE(ayar) << ayar.error().metin();
    EXPECT_EQ((*ayar)["sunucu"].metin(), sunucu_->adres());
    const std::string belirtec = (*ayar)["belirtec"].metin().value_or("");
    const std::string ajanId = (*ayar)["ajanId"].metin().value_or("");
    EXPECT_FALSE(belirtec.empty());
    EXPECT_EQ(ajanId, "ajan-1");
    auto ajanlar = sunucu_->liste("ajanlar");
    ASSERT_TRUE(ajanlar) << ajanlar.error().metin();
    ASSERT_EQ((*ajanlar)["ajanlar"].ogeler().size(), 1u);
    EXPECT_EQ((*ajanlar)["ajanlar"][0]["id"].metin(), ajanId);
    auto raporlar = sunucu_->liste("yazicilar");
    ASSERT_TRUE(raporlar) << raporlar.error().metin();
    ASSERT_GE((*raporlar)["raporlar"].ogeler().size(), 1u);
    EXPECT_EQ((*raporlar)["raporlar"][0]["ajanId"].metin(), ajanId);
    EXPECT_TRUE(std::regex_search(
        gunluk(), std::regex("^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d zentrik ajan \\S+ "
                             "basladi; sunucu " +
                             sunucu_->adres() + "; ayar ")))
        << gunluk();
    EXPECT_EQ(gunluk().find(belirtec), std::string::npos);
    EXPECT_EQ(cikti().find(belirtec), std::string::npos);
    if (linux()) {
        struct stat dizin {
        }, dosya{};
        ASSERT_EQ(stat(ayarDizini().c_str(), &dizin), 0);
        ASSERT_EQ(stat(ayarDosyasi().c_str(), &dosya), 0);
        EXPECT_EQ(dizin.st_mode & 0777, 0700u);
        EXPECT_EQ(dosya.st_mode & 0777, 0600u);
        EXPECT_TRUE(std::filesystem::exists(dizin_.yol("xdg/autostart/zentrik-ajan.desktop")));
    }
    EXPECT_EQ(kes(*ajan), 0);
    EXPECT_TRUE(durduruldu(gunluk())) << gunluk();
    // The test prefix has no notification area: one line says so, whatever
    // the number of state changes, and the run goes on without the icon.
    if (!linux()) {
        EXPECT_EQ(
            satirSayisi(gunluk(), "bildirim alanina simge eklenemedi; simgesiz devam ediliyor"), 1u)
            << gunluk();
    }

    // Settings present: -kod is ignored and the stored ones are used.
    auto ikinci = ajanBaslat({"-kod", "kullanilmayan", "-bekle", "1"});
    ASSERT_TRUE(ikinci) << ikinci.error().metin();
    ASSERT_TRUE(
        kosuluBekle([&] { return satirSayisi(gunluk(), yazicilarBildirildiMetni) == 2; }, kSinir))
        << gunluk();
    EXPECT_EQ(kes(*ikinci), 0);
    EXPECT_EQ(satirSayisi(cikti(), "Kuruldu."), 1u);
    ajanlar = sunucu_->liste("ajanlar");
    ASSERT_TRUE(ajanlar) << ajanlar.error().metin();
    EXPECT_EQ((*ajanlar)["ajanlar"].ogeler().size(), 1u);
}

TEST_P(UctanUca, KomutSatirindakiTurkceKodSunucuyaYazildigiGibiUlasir) {
    YerelHttp<> servis;
    servis.yanitla("/ajan/eslestir", 400, R"({"hata":"eslestirme kodu gecersiz"})");
    auto ajan = ajanBaslat({"-sunucu", servis.adres(), "-kod", "ÇĞİŞ-öü-1"});
    ASSERT_TRUE(ajan) << ajan.error().metin();
    EXPECT_EQ(ajan->bitisiBekle(kSinir), 1) << cikti();

    const auto istekler = servis.istekler();
    ASSERT_EQ(istekler.size(), 1u) << cikti();
    auto govde = JsonDeger::coz(istekler[0].govde);
    ASSERT_TRUE(govde) << govde.error().metin();
    EXPECT_EQ((*govde)["kod"].metin(), "ÇĞİŞ-öü-1") << istekler[0].govde;
}

TEST_P(UctanUca, HamVeFisIsleriBasilirVeOnaylanir) {
    auto y = yazici();
    ASSERT_TRUE(y) << y.error().metin();
    std::string ajanId;
    auto ajan = eslesmisAjan(ajanId);
    ASSERT_TRUE(ajan) << ajan.error().metin();

    const std::string fis = ornekFis();
    ASSERT_FALSE(fis.empty());
    const std::string ham =
        "Merhaba yazici\n\x1b"
        "d\x03";
    auto fisId = sunucu_->yonetim().isEkle(ajanId, y->hedef(), "TERMAL", fis);
    auto hamId = sunucu_->yonetim().isEkle(ajanId, y->hedef(), "HAM", ham);
    ASSERT_TRUE(fisId && hamId);
    for (const auto& id : {*fisId, *hamId}) {
        auto s = sunucu_->sonucuBekle(id, kSinir);
        ASSERT_TRUE(s) << s.error().metin() << gunluk();
        EXPECT_TRUE(s->basildi) << id;
        EXPECT_EQ(s->hata, "") << id;
        auto is = sunucu_->is(id);
        ASSERT_TRUE(is) << is.error().metin();
        EXPECT_EQ(is->durum, "basildi");
    }
    EXPECT_TRUE(std::regex_search(gunluk(), std::regex("is " + *fisId + " \\(baski\\) basildi: " +
                                                       std::to_string(fis.size()) + " bayt, ")))
        << gunluk();

    // The printer took the receipt first, as ESC/POS with raster blocks, then
    // the raw bytes unchanged.
    ASSERT_TRUE(kosuluBekle([&] { return y->isDosyalari(".txt").size() == 2; }, kSinir))
        << y->cikti();
    const auto bin = y->isDosyalari(".bin");
    ASSERT_EQ(bin.size(), 2u);
    const std::string fisBaytlari = dosyaIcerigi(bin[0]);
    EXPECT_TRUE(fisBaytlari.starts_with("\x1b@"));
    EXPECT_NE(fisBaytlari.find("\x1dv0"), std::string::npos);
    EXPECT_TRUE(
        fisBaytlari.ends_with("\x1b"
                              "d\x03\x1dV\x01"));
    EXPECT_EQ(dosyaIcerigi(bin[1]), ham);
    const auto png = y->isDosyalari(".png");
    ASSERT_EQ(png.size(), 1u);
    EXPECT_EQ(std::filesystem::path(png[0]).stem(), std::filesystem::path(bin[0]).stem());
    EXPECT_EQ(kes(*ajan), 0);
}

TEST_P(UctanUca, OnaylanmayanSonuclaYenidenVerilenIsIkinciKezBasilmaz) {
    // The delivery deadline is the lease less the 15-second request limit:
    // five seconds here, so the agent gives up on the dropped result long
    // before the lease runs out and the service hands the job out again.
    auto s = DenemeSunucusu::baslat(dizin_.yol("kisa-kira"), 20s);
    ASSERT_TRUE(s) << s.error().metin();
    sunucu_.emplace(std::move(*s));
    auto y = yazici();
    ASSERT_TRUE(y) << y.error().metin();
    std::string ajanId;
    auto ajan = eslesmisAjan(ajanId);
    ASSERT_TRUE(ajan) << ajan.error().metin();

    ASSERT_FALSE(sunucu_->yonetim().sonuclariDusur(1000));
    const std::string govde = hamGovde(1000);
    auto id = sunucu_->yonetim().isEkle(ajanId, y->hedef(), "HAM", govde);
    ASSERT_TRUE(id) << id.error().metin();
    const std::string tekrar = "is " + *id + " (baski) " + std::string(basilmistiMetni);
    ASSERT_TRUE(kosuluBekle([&] { return gunlukte(tekrar); }, 40s)) << gunluk();
    // Taken from now on: the retry of this second delivery gets through.
    ASSERT_FALSE(sunucu_->yonetim().sonuclariDusur(0));
    auto sonuc = sunucu_->sonucuBekle(*id, kSinir);
    ASSERT_TRUE(sonuc) << sonuc.error().metin() << gunluk();
    EXPECT_TRUE(sonuc->basildi);
    EXPECT_TRUE(gunlukte("is " + *id + " sonucu bildirilemedi (deneme 1): sunucu 500")) << gunluk();

    auto is = sunucu_->is(*id);
    ASSERT_TRUE(is) << is.error().metin();
    EXPECT_EQ(is->teslimSayisi, 2);
    const auto bin = y->isDosyalari(".bin");
    ASSERT_EQ(bin.size(), 1u);
    EXPECT_EQ(dosyaIcerigi(bin[0]), govde);
    EXPECT_EQ(kes(*ajan), 0);
}

TEST_P(UctanUca, IptalEdilenBelirtecProgramiCikis3IleBitirirVeAyarlariSiler) {
    std::string ajanId;
    auto ajan = eslesmisAjan(ajanId);
    ASSERT_TRUE(ajan) << ajan.error().metin();
    ASSERT_TRUE(std::filesystem::exists(ayarDosyasi()));

    ASSERT_FALSE(sunucu_->yonetim().iptalEt(ajanId));
    EXPECT_EQ(ajan->bitisiBekle(kSinir), 3);
    EXPECT_FALSE(std::filesystem::exists(ayarDosyasi()));
    EXPECT_TRUE(cikti().ends_with(
        "Yeniden eslestirme gerekli: Ayarlar sayfasindan yeni kod uret ve programi tekrar "
        "calistir.\n"))
        << cikti();
    EXPECT_TRUE(gunluk().ends_with(
        " sunucu belirteci reddetti (401); yeniden eslestirme gerekli; ayar dosyasi siliniyor\n"))
        << gunluk();

    // A start at logon now finds nothing to run with.
    auto sessiz = ajanBaslat({"-sessiz"});
    ASSERT_TRUE(sessiz) << sessiz.error().metin();
    EXPECT_EQ(sessiz->bitisiBekle(kSinir), 2);
    EXPECT_TRUE(cikti().ends_with(
        "Ayar dosyasi yok; once eslestirme yapilmali (programi cift tiklayip kodu gir).\n"))
        << cikti();
}

TEST_P(UctanUca, SunucuDurupYenidenBaslayincaAjanGeriCekilirSonraIsiBasar) {
    auto y = yazici();
    ASSERT_TRUE(y) << y.error().metin();
    std::string ajanId;
    auto ajan = eslesmisAjan(ajanId);
    ASSERT_TRUE(ajan) << ajan.error().metin();

    ASSERT_FALSE(sunucu_->durdur());
    ASSERT_TRUE(kosuluBekle([&] { return gunlukte(ulasilamadiMetni); }, kSinir)) << gunluk();
    const Hata h = sunucu_->yenidenBaslat();
    ASSERT_FALSE(h) << h.metin();

    // The state file kept the agent: its token still counts.
    const std::string govde = hamGovde(500);
    auto id = sunucu_->yonetim().isEkle(ajanId, y->hedef(), "HAM", govde);
    ASSERT_TRUE(id) << id.error().metin();
    auto sonuc = sunucu_->sonucuBekle(*id, kSinir);
    ASSERT_TRUE(sonuc) << sonuc.error().metin() << gunluk();
    EXPECT_TRUE(sonuc->basildi);
    const auto bin = y->isDosyalari(".bin");
    ASSERT_EQ(bin.size(), 1u);
    EXPECT_EQ(dosyaIcerigi(bin[0]), govde);
    EXPECT_EQ(kes(*ajan), 0);
}

// The waits the agent logged in `metin`, in order: "...; 1.63s sonra yeniden".
std::vector<std::chrono::milliseconds> geriCekilmeler(const std::string& metin) {
    const std::regex satir(std::string(ulasilamadiMetni) +
                           " \\(.+\\); ([0-9.]+)(ms|s) sonra yeniden");
    std::vector<std::chrono::milliseconds> o;
    for (auto i = std::sregex_iterator(metin.begin(), metin.end(), satir);
         i != std::sregex_iterator(); ++i) {
        const double sayi = std::stod((*i)[1].str());
        o.emplace_back(std::llround((*i)[2].str() == "ms" ? sayi : sayi * 1000));
    }
    return o;
}

// An outage as a fleet meets it: 503 without and then with Retry-After, and
// a cut long poll. The waits stay inside the back-off's bounds, drawn below
// its values; Retry-After holds every poll back at least as long as it asks;
// and each time the agent is back, a job prints.
TEST_P(UctanUca, KesintideGeriCekilirRetryAfterKadarBekler) {
    auto y = yazici();
    ASSERT_TRUE(y) << y.error().metin();
    std::string ajanId;
    auto ajan = eslesmisAjan(ajanId);
    ASSERT_TRUE(ajan) << ajan.error().metin();
    const deneme::YonetimIstemcisi yonetim = sunucu_->yonetim();
    int basilan = 0;
    const auto isBasilir = [&] {
        auto id = yonetim.isEkle(ajanId, y->hedef(), "HAM", hamGovde(100));
        ASSERT_TRUE(id) << id.error().metin();
        auto sonuc = sunucu_->sonucuBekle(*id, kSinir);
        ASSERT_TRUE(sonuc) << sonuc.error().metin() << gunluk();
        EXPECT_TRUE(sonuc->basildi);
        EXPECT_EQ(y->isDosyalari(".bin").size(), static_cast<size_t>(++basilan));
    };
    const auto bakimYanitlari = [&] {
        auto s = yonetim.sayaclar();
        EXPECT_TRUE(s) << s.error().metin();
        return s ? s->bakimYanitlari : 0;
    };
    using std::chrono::milliseconds;

    // 1 s, 2 s, 4 s, ... drawn down to as little as half.
    size_t bas = gunluk().size();
    ASSERT_FALSE(yonetim.bakim(6000, ""));
    std::this_thread::sleep_for(6s);
    isBasilir();
    const auto cekilmeler = geriCekilmeler(gunluk().substr(bas));
    ASSERT_GE(cekilmeler.size(), 3u) << gunluk();
    for (size_t n = 0; n < cekilmeler.size(); ++n) {
        const milliseconds enUzun(1000 << n);
        EXPECT_GE(cekilmeler[n], enUzun / 2) << n;
        EXPECT_LE(cekilmeler[n], enUzun) << n;
    }
    EXPECT_GE(bakimYanitlari(), 3);

    // Retry-After: 2 holds every poll back for 2 s at least.
    bas = gunluk().size();
    const int64_t once = bakimYanitlari();
    ASSERT_FALSE(yonetim.bakim(5000, "2"));
    std::this_thread::sleep_for(5s);
    isBasilir();
    const std::string kesinti = gunluk().substr(bas);
    EXPECT_EQ(satirSayisi(kesinti, "sunucu 2s beklenmesini istiyor (Retry-After)"), 1u) << kesinti;
    const auto istenenler = geriCekilmeler(kesinti);
    ASSERT_GE(istenenler.size(), 1u) << kesinti;
    for (size_t n = 0; n < istenenler.size(); ++n) {
        EXPECT_GE(istenenler[n], 2s) << n;
        EXPECT_LE(istenenler[n], std::max<milliseconds>(3s, milliseconds(1000 << n))) << n;
    }
    const int64_t istenenYanitlar = bakimYanitlari() - once;
    EXPECT_GE(istenenYanitlar, 1);
    EXPECT_LE(istenenYanitlar, 3);

    // A long poll cut as a restart cuts it: back within a second. The HTTP
    // library may send a request cut on a reused connection once more by
    // itself, so the polls are cut until the agent has seen one fail.
    bas = gunluk().size();
    ASSERT_TRUE(kosuluBekle(
        [&] {
            static_cast<void>(yonetim.kes());
            return !geriCekilmeler(gunluk().substr(bas)).empty();
        },
        kSinir))
        << gunluk();
    const auto kesik = geriCekilmeler(gunluk().substr(bas));
    EXPECT_GE(kesik[0], 500ms);
    EXPECT_LE(kesik[0], 1s);
    isBasilir();
    EXPECT_EQ(kes(*ajan), 0);
}

TEST_P(UctanUca, KesmeYavasBaskiyiBitirirSonucuBildirirVeCikis0Verir) {
    auto y = yazici("yavas", 1 << 20);
    ASSERT_TRUE(y) << y.error().metin();
    std::string ajanId;
    auto ajan = eslesmisAjan(ajanId);
    ASSERT_TRUE(ajan) << ajan.error().metin();
    const std::string govde = hamGovde(448 * 1024);
    auto id = yavasIsElde(*y, ajanId, govde);
    ASSERT_TRUE(id) << id.error().metin();

    EXPECT_EQ(kes(*ajan), 0);
    elindekiIsBasildi(*y, *id, govde);
}

// A service that only counts: how many long polls of each token it holds
// at once, each held most of a second so that two agents polling with one
// token would overlap.
class SayanServis {
  public:
    SayanServis() {
        http_.yanitla("/ajan/yazicilar", 204, "");
        http_.isle("GET", "/ajan/isler", [this](const httplib::Request& r, httplib::Response& y) {
            const std::string belirtec = r.get_header_value("Authorization");
            {
                std::lock_guard k(mu_);
                const int acik = ++acik_[belirtec];
                enCok_[belirtec] = std::max(enCok_[belirtec], acik);
                ++toplam_[belirtec];
            }
            std::this_thread::sleep_for(900ms);
            {
                std::lock_guard k(mu_);
                --acik_[belirtec];
            }
            y.status = 204;
        });
    }

    std::string adres() const { return http_.adres(); }
    // For the token `belirtec`: the polls so far, and the most held at once.
    int yoklama(const std::string& belirtec) {
        std::lock_guard k(mu_);
        return toplam_["Bearer " + belirtec];
    }
    int enCokAyniAnda(const std::string& belirtec) {
        std::lock_guard k(mu_);
        return enCok_["Bearer " + belirtec];
    }

  private:
    std::mutex mu_;
    std::map<std::string, int> acik_, enCok_, toplam_;
    YerelHttp<> http_;
};

TEST_P(UctanUca, IkinciBaslangicTekSatirlaCikarIlkiCalismayaDevamEder) {
    SayanServis servis;
    const std::string baskaDizin = dizin_.yol("baska-ayar");
    for (const auto& [dizin, belirtec] :
         {std::pair{ayarDizini(), "belirtec-a"}, std::pair{baskaDizin, "belirtec-b"}}) {
        ASSERT_TRUE(std::filesystem::create_directories(dizin));
        ASSERT_FALSE(dosyaYaz(dizin + "/ajan.json", std::string(R"({"sunucu":")") + servis.adres() +
                                                        R"(","belirtec":")" + belirtec + R"("})"));
    }
    const std::string ayar = dosyaIcerigi(ayarDosyasi());
    auto ilk = ajanBaslat({"-bekle", "1"});
    ASSERT_TRUE(ilk) << ilk.error().metin();
    ASSERT_TRUE(kosuluBekle([&] { return servis.yoklama("belirtec-a") >= 1; }, kSinir)) << gunluk();

    // A double-click and an autostart at logon alike: one line, exit 0, and
    // the running agent's settings and log untouched.
    const std::regex satir("Ajan bu ayar klasoru icin zaten calisiyor " + surecDeseni(*ilk) +
                           "\\.\n");
    for (const auto& arg : {std::vector<std::string>{}, std::vector<std::string>{"-sessiz"}}) {
        auto ikinci = ajanCalistir(arg, "ikinci-cikti.txt");
        ASSERT_TRUE(ikinci) << ikinci.error().metin();
        EXPECT_EQ(ikinci->kod, 0);
        EXPECT_TRUE(std::regex_match(ikinci->cikti, satir)) << ikinci->cikti;
    }
    EXPECT_EQ(dosyaIcerigi(ayarDosyasi()), ayar);
    EXPECT_EQ(satirSayisi(gunluk(), basladiMetni), 1u) << gunluk();

    // Another settings folder is another agent, beside the first.
    auto baska = ajanBaslat({"-bekle", "1"}, "baska-cikti.txt", baskaDizin);
    ASSERT_TRUE(baska) << baska.error().metin();
    const int simdiye = servis.yoklama("belirtec-a");
    ASSERT_TRUE(kosuluBekle(
        [&] {
            return servis.yoklama("belirtec-b") >= 3 && servis.yoklama("belirtec-a") >= simdiye + 3;
        },
        kSinir))
        << gunluk() << dosyaIcerigi(dizin_.yol("baska-cikti.txt"));
    EXPECT_EQ(servis.enCokAyniAnda("belirtec-a"), 1);
    EXPECT_EQ(servis.enCokAyniAnda("belirtec-b"), 1);
    EXPECT_TRUE(ilk->calisiyor());
    EXPECT_EQ(kes(*baska), 0);
    EXPECT_EQ(kes(*ilk), 0);
    EXPECT_TRUE(durduruldu(gunluk())) << gunluk();
}

TEST_P(UctanUca, DurdurYavasBaskiyiBitirirSonucuBildirirVeIkisiDeCikis0Verir) {
    auto y = yazici("yavas", 1 << 20);
    ASSERT_TRUE(y) << y.error().metin();
    std::string ajanId;
    auto ajan = eslesmisAjan(ajanId);
    ASSERT_TRUE(ajan) << ajan.error().metin();
    const std::string govde = hamGovde(448 * 1024);
    auto id = yavasIsElde(*y, ajanId, govde);
    ASSERT_TRUE(id) << id.error().metin();

    auto durdur = ajanCalistir({"-durdur"}, "durdur-cikti.txt");
    ASSERT_TRUE(durdur) << durdur.error().metin();
    EXPECT_EQ(durdur->kod, 0) << durdur->cikti;
    EXPECT_TRUE(
        std::regex_match(durdur->cikti, std::regex("Ajan durdu " + surecDeseni(*ajan) + "\\.\n")))
        << durdur->cikti;
    EXPECT_EQ(ajan->bitisiBekle(kSinir), 0) << gunluk();
    elindekiIsBasildi(*y, *id, govde);

    durdur = ajanCalistir({"-durdur"}, "durdur-cikti.txt");
    ASSERT_TRUE(durdur) << durdur.error().metin();
    EXPECT_EQ(durdur->kod, 0);
    EXPECT_EQ(durdur->cikti, "Bu ayar klasoru icin calisan ajan yok.\n");
}

// Logoff and shutdown, on Windows only: Wine's wineboot ends the session of
// the agent's prefix as Windows does, through the agent's hidden window. The
// agent runs silent, as autostart starts it.
class OturumSonu : public UctanUca {
  protected:
    // The session's end as wineboot delivers it; its own exit code.
    std::optional<int> oturumuKapat() {
        auto wineboot = Surec::baslat(onekte({"wineboot", "--end-session", "--shutdown"}),
                                      ortamIle({}), dizin_.yol("wineboot.txt"));
        if (!wineboot) return std::nullopt;
        return wineboot->bitisiBekle(kSinir);
    }
};

TEST_P(OturumSonu, ElindekiIsiBitirirSonucuBildirirVeCikis0Verir) {
    auto y = yazici("yavas", 1 << 20);
    ASSERT_TRUE(y) << y.error().metin();
    std::string ajanId;
    auto ajan = sessizAjan(ajanId);
    ASSERT_TRUE(ajan) << ajan.error().metin();
    const std::string govde = hamGovde(448 * 1024);
    auto id = yavasIsElde(*y, ajanId, govde);
    ASSERT_TRUE(id) << id.error().metin();

    EXPECT_EQ(oturumuKapat(), 0) << dosyaIcerigi(dizin_.yol("wineboot.txt"));
    EXPECT_EQ(ajan->bitisiBekle(kSinir), 0) << gunluk();
    elindekiIsBasildi(*y, *id, govde);
}

// Another program refuses the logoff: the session goes on, and so does the
// silent agent. Once that program has gone, the next logoff stops the agent.
// wineboot asks one process at a time, in the order of their ids, and ends
// each that agreed before it asks the next; so the refusing program starts
// first, as a program that was there before the agent would be asked first.
TEST_P(OturumSonu, ReddedilenOturumSonuAjaniDurdurmaz) {
    const char* reddedici = std::getenv("ZENTRIK_OTURUM_REDDEDICI");
    if (reddedici == nullptr) GTEST_SKIP() << "ZENTRIK_OTURUM_REDDEDICI yok";
    const std::string reddediciCiktisi = dizin_.yol("reddedici.txt");
    auto r = Surec::baslat(onekte({reddedici}), ortamIle({}), reddediciCiktisi);
    ASSERT_TRUE(r) << r.error().metin();
    ASSERT_TRUE(
        kosuluBekle([&] { return dosyaIcerigi(reddediciCiktisi).starts_with("hazir"); }, kSinir))
        << dosyaIcerigi(reddediciCiktisi);
    auto y = yazici();
    ASSERT_TRUE(y) << y.error().metin();
    std::string ajanId;
    auto ajan = sessizAjan(ajanId);
    ASSERT_TRUE(ajan) << ajan.error().metin();

    const auto reddedilen = oturumuKapat();
    EXPECT_TRUE(reddedilen && *reddedilen != 0) << dosyaIcerigi(dizin_.yol("wineboot.txt"));
    const std::string govde = hamGovde(500);
    auto id = sunucu_->yonetim().isEkle(ajanId, y->hedef(), "HAM", govde);
    ASSERT_TRUE(id) << id.error().metin();
    auto sonuc = sunucu_->sonucuBekle(*id, kSinir);
    ASSERT_TRUE(sonuc) << sonuc.error().metin() << gunluk();
    EXPECT_TRUE(sonuc->basildi);
    EXPECT_EQ(dosyaIcerigi(y->isDosyalari(".bin").at(0)), govde);
    EXPECT_TRUE(ajan->calisiyor());

    r->sinyalGonder(SIGINT);
    ASSERT_TRUE(r->bitisiBekle(kSinir));
    EXPECT_EQ(oturumuKapat(), 0) << dosyaIcerigi(dizin_.yol("wineboot.txt"));
    EXPECT_EQ(ajan->bitisiBekle(kSinir), 0) << gunluk();
    EXPECT_TRUE(durduruldu(gunluk())) << gunluk();
}

TEST_P(OturumSonu, IsYokkenCikis0Verir) {
    std::string ajanId;
    auto ajan = sessizAjan(ajanId);
    ASSERT_TRUE(ajan) << ajan.error().metin();
    EXPECT_EQ(oturumuKapat(), 0) << dosyaIcerigi(dizin_.yol("wineboot.txt"));
    EXPECT_EQ(ajan->bitisiBekle(kSinir), 0) << gunluk();
    EXPECT_TRUE(durduruldu(gunluk())) << gunluk();
}

// The notification-area icon, on Windows only: the agent's prefix draws
// through Wine's X11 driver on a virtual display whose tray host is trayer;
// tepsi-gozcu, run in the same prefix, reads what the icon opens and sends
// keys to its menu.
class Tepsi : public UctanUca {
  protected:
    void SetUp() override {
        const char* gozcu = std::getenv("ZENTRIK_TEPSI_GOZCU");
        if (gozcu == nullptr) GTEST_SKIP() << "ZENTRIK_TEPSI_GOZCU yok";
        gozcu_ = gozcu;
        UctanUca::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // wine-calistir --ekranli: this prefix keeps Wine's X11 driver.
        komut_.insert(komut_.begin() + 1, "--ekranli");
        auto e = TepsiEkrani::baslat(dizin_.yol());
        ASSERT_TRUE(e) << e.error().metin();
        ekran_.emplace(std::move(*e));
        // Every Wine program of the test, the agent too, draws on this display.
        setenv("DISPLAY", ekran_->ad().c_str(), 1);
        // A server left by an earlier run would still draw on a display that is gone.
        wineserverKapat();
    }

    void TearDown() override {
        if (ekran_) wineserverKapat();
        unsetenv("DISPLAY");
    }

    Sonuc<KomutSonucu> gozcu(const std::vector<std::string>& argumanlar) {
        std::vector<std::string> program{gozcu_};
        program.insert(program.end(), argumanlar.begin(), argumanlar.end());
        return komutCalistir(onekte(program), ortamIle({}), dizin_.yol("gozcu.txt"), kSinir);
    }

    // Asks tepsi-gozcu until it exits with `kod`; what it wrote last.
    std::optional<std::string> gozcuBekle(const std::vector<std::string>& argumanlar, int kod) {
        std::string cikti;
        const bool oldu = kosuluBekle(
            [&] {
                const auto s = gozcu(argumanlar);
                cikti = s ? s->cikti : s.error().metin();
                return s && s->kod == kod;
            },
            kSinir);
        if (!oldu) return std::nullopt;
        return cikti;
    }

    std::optional<Kutu> simgeyiBekle() {
        std::optional<Kutu> simge;
        kosuluBekle(
            [&] {
                const auto s = ekran_->simge();
                simge = s ? *s : std::nullopt;
                return simge.has_value();
            },
            kSinir);
        return simge;
    }

    // Hovers over the icon until its tooltip reads `beklenen`, or `sinir`
    // has passed; the tooltip text last read, for the failure message.
    bool ipucuBekle(const Kutu& simge, const std::string& beklenen,
                    std::chrono::milliseconds sinir) {
        return kosuluBekle(
            [&] {
                const Hata h = ekran_->uzerineGel(simge);
                const auto s = gozcu({"ipucu"});
                sonIpucu_ = h ? h.metin() : s ? s->cikti : s.error().metin();
                return sonIpucu_ == beklenen + "\n";
            },
            sinir);
    }

    // Opens the icon's menu and picks an item with the keys.
    Hata menudenSec(const Kutu& simge, const std::vector<std::string>& tuslar) {
        DENE(ekran_->sagTikla(simge));
        if (!gozcuBekle({"menu"}, 0)) return Hata("menu acilmadi: " + gunluk());
        std::vector<std::string> arg{"tuslar"};
        arg.insert(arg.end(), tuslar.begin(), tuslar.end());
        const KomutSonucu s = DENE(gozcu(arg));
        if (s.kod != 0) return Hata("tuslar gonderilemedi: " + s.cikti);
        return {};
    }

    std::string gozcu_;
    std::optional<TepsiEkrani> ekran_;
    std::string sonIpucu_;
};

TEST_P(Tepsi, SimgeDurumuGosterirMenusuDurumuAcarVeAjaniBitirir) {
    std::string ajanId;
    auto ajan = sessizAjan(ajanId);
    ASSERT_TRUE(ajan) << ajan.error().metin();
    const auto simge = simgeyiBekle();
    ASSERT_TRUE(simge) << gunluk();

    auto raporlar = sunucu_->liste("yazicilar");
    ASSERT_TRUE(raporlar) << raporlar.error().metin();
    ASSERT_GE((*raporlar)["raporlar"].ogeler().size(), 1u);
    const auto yaziciSayisi = (*raporlar)["raporlar"][0]["yazicilar"].ogeler().size();
    EXPECT_TRUE(ipucuBekle(
        *simge, "Zentrik Ajan — hazır, " + std::to_string(yaziciSayisi) + " yazıcı", kSinir))
        << sonIpucu_;

    // Within a few seconds of the service's going, the tooltip gives the
    // reason that the log gives.
    const auto durdu = std::chrono::steady_clock::now();
    ASSERT_FALSE(sunucu_->durdur());
    const std::regex satir(std::string(ulasilamadiMetni) + " \\((.+)\\); ");
    std::string g;  // what `neden` points into
    std::smatch neden;
    ASSERT_TRUE(kosuluBekle(
        [&] {
            g = gunluk();
            return std::regex_search(g, neden, satir);
        },
        kSinir))
        << gunluk();
    EXPECT_TRUE(ipucuBekle(*simge, "Zentrik Ajan — sunucuya ulaşılamıyor: " + neden[1].str(), 10s))
        << sonIpucu_;
    const auto gecen = std::chrono::steady_clock::now() - durdu;
    EXPECT_LE(gecen, 10s) << std::chrono::duration_cast<std::chrono::milliseconds>(gecen).count()
                          << " ms";

    // The first item: the status box, with the facts support asks for and
    // never the token.
    Hata h = menudenSec(*simge, {"asagi", "giris"});
    ASSERT_FALSE(h) << h.metin();
    const auto durum = gozcuBekle({"pencere", "Zentrik Ajan"}, 0);
    ASSERT_TRUE(durum) << gunluk();
    auto ayar = JsonDeger::coz(dosyaIcerigi(ayarDosyasi()));
    ASSERT_TRUE(ayar) << ayar.error().metin();
    const std::string belirtec = (*ayar)["belirtec"].metin().value_or("");
    ASSERT_FALSE(belirtec.empty());
    EXPECT_NE(durum->find(sunucu_->adres()), std::string::npos) << *durum;
    EXPECT_NE(durum->find(ajanId), std::string::npos) << *durum;
    EXPECT_EQ(durum->find(belirtec), std::string::npos) << *durum;
    ASSERT_TRUE(gozcuBekle({"kapat", "Zentrik Ajan"}, 0));
    ASSERT_TRUE(gozcuBekle({"pencere", "Zentrik Ajan"}, 1));

    // The last item stops the agent the way Ctrl+C does, and takes the icon along.
    h = menudenSec(*simge, {"yukari", "giris"});
    ASSERT_FALSE(h) << h.metin();
    EXPECT_EQ(ajan->bitisiBekle(kSinir), 0) << gunluk();
    EXPECT_TRUE(durduruldu(gunluk())) << gunluk();
    EXPECT_TRUE(kosuluBekle(
        [&] {
            const auto s = ekran_->simge();
            return s && !s->has_value();
        },
        kSinir));
}

// Without a display, on Windows only: a prefix that keeps Wine's X11 driver
// and no DISPLAY, as a program started over a remote shell meets it.
class Ekransiz : public UctanUca {
  protected:
    void SetUp() override {
        UctanUca::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        komut_.insert(komut_.begin() + 1, "--ekranli");
        unsetenv("DISPLAY");
        // A server left with a display would lend it to the program.
        wineserverKapat();
    }
    void TearDown() override {
        if (!IsSkipped()) wineserverKapat();
    }
};

// The options come first: the usage and nothing else, as on Linux.
TEST_P(Ekransiz, YardimYalnizcaKullanimiYazar) {
    auto s = ajanCalistir({"-h"}, "yardim.txt");
    ASSERT_TRUE(s) << s.error().metin();
    EXPECT_EQ(s->kod, 1);
    EXPECT_EQ(s->cikti, std::string(test::kKullanim) + "flag: help requested\n");
}

TEST_P(UctanUca, HicOkumayanYaziciIsiYazmaHatasiylaBasarisizKilar) {
    auto y = yazici("okuma");
    ASSERT_TRUE(y) << y.error().metin();
    std::string ajanId;
    auto ajan = eslesmisAjan(ajanId);
    ASSERT_TRUE(ajan) << ajan.error().metin();

    // Far more than the socket buffers take, so the write deadline ends it.
    const std::string govde = hamGovde(4 << 20);
    auto id = sunucu_->yonetim().isEkle(ajanId, y->hedef(), "HAM", govde);
    ASSERT_TRUE(id) << id.error().metin();
    auto sonuc = sunucu_->sonucuBekle(*id, kSinir);
    ASSERT_TRUE(sonuc) << sonuc.error().metin() << gunluk();
    EXPECT_FALSE(sonuc->basildi);
    EXPECT_TRUE(sonuc->hata.starts_with("yaziciya yazilamadi (")) << sonuc->hata;
    EXPECT_NE(sonuc->hata.find("/4194304 bayt): "), std::string::npos) << sonuc->hata;
    auto is = sunucu_->is(*id);
    ASSERT_TRUE(is) << is.error().metin();
    EXPECT_EQ(is->durum, "basarisiz");
    EXPECT_NE(gunluk().find("is " + *id + " (baski) basilamadi: " + sonuc->hata), std::string::npos)
        << gunluk();
    EXPECT_EQ(kes(*ajan), 0);
}

// The installer under Wine's msiexec, each test in a fresh prefix of its own,
// against the same service and printer. The installed agent keeps its
// settings where Windows puts them for the prefix's user.
class Paket : public UctanUca {
  protected:
    void SetUp() override {
        UctanUca::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (paket("ZENTRIK_PAKET").empty()) GTEST_SKIP() << "ZENTRIK_PAKET yok";
        auto hazir = wine({"cmd", "/c", "exit", "0"}, "onek-cikti.txt");
        ASSERT_TRUE(hazir) << hazir.error().metin();
        ASSERT_EQ(hazir->kod, 0) << hazir->cikti;
        for (const auto& g : std::filesystem::directory_iterator(onek() + "/drive_c/users")) {
            if (g.path().filename() != "Public") kullanici_ = g.path().filename().string();
        }
        ASSERT_FALSE(kullanici_.empty());
    }

    // Every program of the prefix, the agents that msiexec started too.
    void TearDown() override {
        static_cast<void>(komutCalistir({"/usr/lib/wine/wineserver", "-k"},
                                        ortamIle({"WINEPREFIX=" + onek()}),
                                        dizin_.yol("wineserver-cikti.txt"), kSinir));
    }

    static std::string paket(const char* ad) {
        const char* yol = std::getenv(ad);
        return yol != nullptr ? yol : "";
    }
    std::string onek() const { return dizin_.yol("onek"); }
    std::string ev() const { return onek() + "/drive_c/users/" + kullanici_; }
    std::string ayarDizini() const override { return ev() + "/AppData/Local/Zentrik"; }
    std::string program() const {
        return ev() + "/AppData/Local/Programs/Zentrik Ajan/zentrik-ajan.exe";
    }
    std::string baslatMenusu() const {
        return ev() + "/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Zentrik Ajan.lnk";
    }
    std::string windowsProgrami() const {
        return "C:\\users\\" + kullanici_ +
               "\\AppData\\Local\\Programs\\Zentrik Ajan\\zentrik-ajan.exe";
    }
    static std::string windowsYolu(std::string yol) {
        std::replace(yol.begin(), yol.end(), '/', '\\');
        return "Z:" + yol;
    }

    // In a session of its own, so that the end of the command does not end
    // the agent that msiexec started in it.
    Sonuc<KomutSonucu> wine(const std::vector<std::string>& program, const std::string& ciktiAdi) {
        std::vector<std::string> arg = {
            "/usr/bin/setsid", "-w", std::string(ZENTRIK_KAYNAK_DIZINI) + "/scripts/wine-calistir",
            onek()};
        arg.insert(arg.end(), program.begin(), program.end());
        return komutCalistir(arg, ortamIle({}), dizin_.yol(ciktiAdi), 3min);
    }

    // msiexec's whole exit code, which Wine's own exit code cuts to a byte;
    // its log goes to `gunlukAdi`.
    Sonuc<int> msiexec(const std::string& islem, const std::string& msi,
                       const std::string& gunlukAdi, const std::string& ozellikler = "") {
        const std::string bat = "msiexec " + islem + " \"" + windowsYolu(msi) + "\" /qn /l*v \"" +
                                windowsYolu(dizin_.yol(gunlukAdi)) + "\" " + ozellikler +
                                "\r\necho EXIT=%ERRORLEVEL%\r\n";
        DENE(dosyaYaz(onek() + "/drive_c/kur.bat", bat));
        const KomutSonucu k = DENE(wine({"cmd", "/c", "C:\\kur.bat"}, "msiexec-cikti.txt"));
        std::smatch m;
        if (!std::regex_search(k.cikti, m, std::regex("EXIT=(\\d+)"))) {
            return hataDon(Hata("msiexec cikis kodu yok: " + k.cikti));
        }
        return std::stoi(m[1].str());
    }

    Sonuc<int> eslestirerekKur(const std::string& msi, const std::string& kod) {
        return msiexec("/i", msi, "kurulum.log", "SUNUCU=" + sunucu_->adres() + " KOD=" + kod);
    }

    // The values of a registry key's subkeys: key -> name -> text.
    using Kayitlar = std::map<std::string, std::map<std::string, std::string>>;
    Kayitlar kayitlar(const std::string& anahtar) {
        Kayitlar k;
        // reg fails for a key that does not exist: no values then.
        auto sorgu = wine({"reg", "query", anahtar, "/s"}, "reg-cikti.txt");
        if (!sorgu) {
            ADD_FAILURE() << sorgu.error().metin();
            return k;
        }
        std::istringstream satirlar(sorgu->cikti);
        std::string satir;
        std::string simdiki;
        const std::regex deger(R"(^    (.+?)    REG_\w+    (.*?)\r?$)");
        std::smatch m;
        while (std::getline(satirlar, satir)) {
            if (satir.starts_with("HKEY_")) {
                simdiki = satir.substr(0, satir.find_last_not_of("\r") + 1);
            } else if (std::regex_match(satir, m, deger)) {
                k[simdiki][m[1].str()] = m[2].str();
            }
        }
        return k;
    }

    // The Installed-apps entries named Zentrik Ajan (Wine writes a per-user
    // package's under HKLM, Windows under HKCU).
    std::vector<std::map<std::string, std::string>> uygulamaKayitlari() {
        std::vector<std::map<std::string, std::string>> bulunan;
        for (const char* kok : {"HKLM", "HKCU"}) {
            for (auto& [anahtar, degerler] :
                 kayitlar(std::string(kok) +
                          "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall")) {
                if (degerler["DisplayName"] == "Zentrik Ajan") bulunan.push_back(degerler);
            }
        }
        return bulunan;
    }

    std::optional<std::string> otomatikBaslangic() {
        auto k = kayitlar("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
        for (auto& [anahtar, degerler] : k) {
            if (degerler.contains("ZentrikAjan")) return degerler["ZentrikAjan"];
        }
        return std::nullopt;
    }

    // The installed agents running in this prefix, by their command lines.
    std::vector<std::string> calisanAjanlar() const {
        std::vector<std::string> bulunan;
        for (const auto& g : std::filesystem::directory_iterator("/proc")) {
            std::string komut = dosyaIcerigi(g.path().string() + "/cmdline");
            if (komut.find("Zentrik Ajan\\zentrik-ajan.exe") == std::string::npos) continue;
            const std::string ortam = dosyaIcerigi(g.path().string() + "/environ");
            if (ortam.find(std::string("WINEPREFIX=") + onek() + '\0') == std::string::npos)
                continue;
            // Wine pads its command line with spaces and zeros.
            std::replace(komut.begin(), komut.end(), '\0', ' ');
            bulunan.push_back(komut.substr(0, komut.find_last_not_of(' ') + 1));
        }
        return bulunan;
    }

    // A paired agent installed by `msi` and running: its id.
    Sonuc<std::string> kurulmusAjan(const std::string& msi) {
        const std::string kod = DENE(sunucu_->yonetim().kod());
        const int cikis = DENE(eslestirerekKur(msi, kod));
        if (cikis != 0) {
            return hataDon(Hata("kurulum " + std::to_string(cikis) + ": " +
                                dosyaIcerigi(dizin_.yol("kurulum.log"))));
        }
        if (!kosuluBekle([&] { return gunlukte(yazicilarBildirildiMetni); }, kSinir)) {
            return hataDon(Hata("kurulan ajan calismaya baslamadi: " + gunluk()));
        }
        const JsonDeger ayar = DENE(JsonDeger::coz(dosyaIcerigi(ayarDosyasi())));
        return ayar["ajanId"].metin().value_or("");
    }

    std::string kullanici_;
};

TEST_P(Paket, SessizKurulumEslestirirGizliBaslatirVeIsBasilir) {
    const auto baslangic = std::chrono::steady_clock::now();
    auto ajanId = kurulmusAjan(paket("ZENTRIK_PAKET"));
    ASSERT_TRUE(ajanId) << ajanId.error().metin();
    const auto sure = std::chrono::steady_clock::now() - baslangic;
    std::cout << "sessiz kurulum: "
              << std::chrono::duration_cast<std::chrono::milliseconds>(sure).count() << " ms\n";

    const std::string log = dosyaIcerigi(dizin_.yol("kurulum.log"));
    EXPECT_NE(log.find(std::string("zentrik-ajan: ") + kKuruldu), std::string::npos) << log;
    EXPECT_EQ(calisanAjanlar(), std::vector<std::string>{windowsProgrami() + " --sessiz"});
    EXPECT_EQ(otomatikBaslangic(), "\"" + windowsProgrami() + "\" --sessiz");
    EXPECT_TRUE(std::filesystem::exists(baslatMenusu()));
    // Installed apps shows the icon that the package carries.
    std::string simge;
    for (const auto& g : std::filesystem::recursive_directory_iterator(
             ev() + "/AppData/Roaming/Microsoft/Installer")) {
        if (g.path().filename() == "zentrik_ajan.ico") simge = dosyaIcerigi(g.path().string());
    }
    EXPECT_TRUE(simge ==
                dosyaIcerigi(std::string(ZENTRIK_KAYNAK_DIZINI) + "/paket/zentrik-ajan.ico"));
    const auto uygulamalar = uygulamaKayitlari();
    ASSERT_EQ(uygulamalar.size(), 1u);
    EXPECT_EQ(uygulamalar[0].at("Publisher"), "Zentrik");
    EXPECT_TRUE(
        std::regex_match(uygulamalar[0].at("DisplayVersion"), std::regex(R"(\d+\.\d+\.\d+)")));

    auto y = yazici();
    ASSERT_TRUE(y) << y.error().metin();
    auto id = sunucu_->yonetim().isEkle(*ajanId, y->hedef(), "HAM", "kasa fisi\n");
    ASSERT_TRUE(id) << id.error().metin();
    auto sonuc = sunucu_->sonucuBekle(*id, kSinir);
    ASSERT_TRUE(sonuc) << sonuc.error().metin() << gunluk();
    EXPECT_TRUE(sonuc->basildi);
    EXPECT_EQ(dosyaIcerigi(y->isDosyalari(".bin").at(0)), "kasa fisi\n");
}

TEST_P(Paket, YanlisKodlaKurulumBasarisizOlurHicbirSeyKalmaz) {
    auto cikis = eslestirerekKur(paket("ZENTRIK_PAKET"), "YANLIS-KOD");
    ASSERT_TRUE(cikis) << cikis.error().metin();
    EXPECT_EQ(*cikis, 1603);
    const std::string log = dosyaIcerigi(dizin_.yol("kurulum.log"));
    EXPECT_NE(log.find("zentrik-ajan: eslestirme basarisiz: sunucu 403: eslestirme kodu gecersiz "
                       "veya kullanilmis\n"),
              std::string::npos)
        << log;
    EXPECT_FALSE(std::filesystem::exists(program()));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(program()).parent_path()));
    EXPECT_FALSE(std::filesystem::exists(baslatMenusu()));
    EXPECT_FALSE(std::filesystem::exists(ayarDosyasi()));
    EXPECT_EQ(otomatikBaslangic(), std::nullopt);
    EXPECT_TRUE(uygulamaKayitlari().empty());
    EXPECT_TRUE(calisanAjanlar().empty());
}

// The old package's removal stops its agent with -durdur, which finishes the
// job in hand; the new package starts the new program on the same settings.
TEST_P(Paket, YukseltmeElindekiIsiBitirirAyniAjanlaDevamEderEskiPaketReddedilir) {
    auto ajanId = kurulmusAjan(paket("ZENTRIK_PAKET_ESKI"));
    ASSERT_TRUE(ajanId) << ajanId.error().metin();
    const std::string ayar = dosyaIcerigi(ayarDosyasi());
    auto y = yazici("yavas", 50 * 1024);
    ASSERT_TRUE(y) << y.error().metin();
    const std::string govde = hamGovde(448 * 1024);
    auto id = yavasIsElde(*y, *ajanId, govde);
    ASSERT_TRUE(id) << id.error().metin();

    auto cikis = msiexec("/i", paket("ZENTRIK_PAKET_YENI"), "yukseltme.log");
    ASSERT_TRUE(cikis) << cikis.error().metin();
    EXPECT_EQ(*cikis, 0) << dosyaIcerigi(dizin_.yol("yukseltme.log"));
    auto sonuc = sunucu_->sonuc(*id);
    ASSERT_TRUE(sonuc) << sonuc.error().metin();
    ASSERT_TRUE(sonuc->has_value()) << gunluk();
    EXPECT_TRUE((*sonuc)->basildi);
    ASSERT_TRUE(kosuluBekle([&] { return y->isDosyalari(".txt").size() == 1; }, kSinir));
    EXPECT_TRUE(dosyaIcerigi(y->isDosyalari(".bin").at(0)) == govde);

    ASSERT_TRUE(kosuluBekle([&] { return satirSayisi(gunluk(), basladiMetni) == 2; }, kSinir))
        << gunluk();
    const std::string g = gunluk();
    const size_t durdu = g.find(" " + std::string(durdurulduMetni) + "\n");
    EXPECT_LT(g.find("is " + *id + " (baski) basildi: 458752 bayt, "), durdu) << g;
    EXPECT_LT(durdu, g.rfind(basladiMetni)) << g;
    EXPECT_EQ(calisanAjanlar(), std::vector<std::string>{windowsProgrami() + " --sessiz"});
    EXPECT_EQ(dosyaIcerigi(ayarDosyasi()), ayar);
    auto ajanlar = sunucu_->liste("ajanlar");
    ASSERT_TRUE(ajanlar) << ajanlar.error().metin();
    ASSERT_EQ((*ajanlar)["ajanlar"].ogeler().size(), 1u);
    EXPECT_EQ((*ajanlar)["ajanlar"][0]["id"].metin(), *ajanId);
    auto uygulamalar = uygulamaKayitlari();
    ASSERT_EQ(uygulamalar.size(), 1u);
    EXPECT_EQ(uygulamalar[0].at("DisplayVersion"), "1.1.0");

    // Wine logs no text for the refusal (Windows logs the package's message).
    cikis = msiexec("/i", paket("ZENTRIK_PAKET_ESKI"), "eski.log");
    ASSERT_TRUE(cikis) << cikis.error().metin();
    EXPECT_EQ(*cikis, 1603);
    uygulamalar = uygulamaKayitlari();
    ASSERT_EQ(uygulamalar.size(), 1u);
    EXPECT_EQ(uygulamalar[0].at("DisplayVersion"), "1.1.0");
    EXPECT_EQ(calisanAjanlar().size(), 1u);
}

TEST_P(Paket, KaldirmaAjaniDurdururProgramiSilerAyarlarKalir) {
    const std::string msi = paket("ZENTRIK_PAKET");
    auto ajanId = kurulmusAjan(msi);
    ASSERT_TRUE(ajanId) << ajanId.error().metin();
    const std::string ayar = dosyaIcerigi(ayarDosyasi());

    auto cikis = msiexec("/x", msi, "kaldirma.log");
    ASSERT_TRUE(cikis) << cikis.error().metin();
    EXPECT_EQ(*cikis, 0) << dosyaIcerigi(dizin_.yol("kaldirma.log"));
    EXPECT_TRUE(durduruldu(gunluk())) << gunluk();
    EXPECT_TRUE(calisanAjanlar().empty());
    EXPECT_FALSE(std::filesystem::exists(program()));
    EXPECT_FALSE(std::filesystem::exists(baslatMenusu()));
    EXPECT_EQ(otomatikBaslangic(), std::nullopt);
    EXPECT_TRUE(uygulamaKayitlari().empty());
    EXPECT_EQ(dosyaIcerigi(ayarDosyasi()), ayar);
}

INSTANTIATE_TEST_SUITE_P(Linux, UctanUca, ::testing::Values("Linux"));
INSTANTIATE_TEST_SUITE_P(Windows, UctanUca, ::testing::Values("Windows"));
INSTANTIATE_TEST_SUITE_P(Windows, OturumSonu, ::testing::Values("Windows"));
INSTANTIATE_TEST_SUITE_P(Windows, Tepsi, ::testing::Values("Windows"));
INSTANTIATE_TEST_SUITE_P(Windows, Ekransiz, ::testing::Values("Windows"));
INSTANTIATE_TEST_SUITE_P(Windows, Paket, ::testing::Values("Windows"));

}  // namespace
}  // namespace zentrik::test
