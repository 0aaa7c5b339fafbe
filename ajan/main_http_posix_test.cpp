// The run sequence and first-run setup against a real HTTP service on
// 127.0.0.1. POSIX only because of what setup leaves behind: the XDG
// autostart entry, and the system's own texts when writing fails.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "ajan/derleme.hpp"
#include "ajan/main.hpp"
#include "ajan/yazici_turleri.hpp"
#include "temel/dosya.hpp"
#include "temel/ortam.hpp"
#include "testler/ana_ortami.hpp"
#include "testler/bellek_akis.hpp"
#include "testler/gecici_dizin.hpp"
#include "testler/gunluk_mesajlari.hpp"
#include "testler/ortam_ayari.hpp"
#include "testler/sanal_saat.hpp"
#include "testler/yerel_http.hpp"

namespace zentrik {
namespace {

using test::var;
using test::zamansiz;

// The tests script a local HTTP service, place settings on disk or leave them out, drive the run
// through calistir, and compare the exit code with the console text, the files and the requests
// received. The job loop does not end by itself, so a test that reaches it first installs a poll
// handler or a reply that ends it: a cancel of kok from the service's side, or a 401. Requests are
// recorded by the service and read back afterwards by method. Output gathers in cikti, so a test
// that runs the sequence twice gives it a new writer in between.
constexpr const char* kBelirtec = "gizli-belirtec-5f3a";
constexpr const char* kKurulduSatiri =
    "Kuruldu. Bu pencereyi kapatabilirsin; program arka planda calismaya devam eder.\n";
// Shared head of the refusal line; the text each test appends after it tells whether the settings
// were deleted or kept.
constexpr const char* kReddedildi = "sunucu belirteci reddetti (401); yeniden eslestirme gerekli";

// Expected whenever the service accepts the report: the count is 1 because the fixture's list
// holds one printer. A refused report leaves this line out.
constexpr const char* kListeSatiri = "yazici listesi bildirildi (1 yazici)\n";

// Gives the first header whose name matches exactly, case included. The marker for a missing
// header lets a test tell "not sent" from "sent empty".
std::string baslik(const test::AlinanIstek& i, const std::string& ad) {
    for (const auto& [a, d] : i.basliklar) {
        if (a == ad) return d;
    }
    return "<yok>";
}

// The settings file byte for byte: two-space indent, this key order and no final line feed. The
// arguments go in unescaped, so they must not hold characters that JSON would escape.
std::string yazilanAyar(const std::string& sunucu, const std::string& belirtec,
                        const std::string& ajanId) {
    return "{\n  \"sunucu\": \"" + sunucu + "\",\n  \"belirtec\": \"" + belirtec +
           "\",\n  \"ajanId\": \"" + ajanId + "\"\n}";
}

class AnaSunucuyla : public ::testing::Test, protected test::AnaOrtami {
  protected:
    // Setup registers autostart only after the settings are stored, so the presence or absence of
    // this file also shows how far setup got.
    std::string otomatikBaslat = d.yol("xdg/autostart/zentrik-ajan.desktop");
    // Handlers reach this member through the fixture when a request arrives, so a test may replace
    // it before the run, for example with one on virtual time, and the handler still cancels the
    // context in use.
    Baglam kok = Baglam::kok();
    test::YerelHttp<> sunucu;
    // Atomic because the service answers on another thread while the test thread is inside the
    // run. It is read at each request, so a test can change it after SetUp has installed the
    // handler.
    std::atomic<int> yaziciDurumu{204};
    YaziciListesiFn yazicilar = [] { return std::vector<Yazici>{{"Kasa", YaziciDurumu::hazir}}; };
    // What claiming the notifications reports missing; nothing real is claimed.
    Hata bildirimEksigi;

    void SetUp() override {
        sunucu.isle(
            "PUT", "/ajan/yazicilar",
            [this](const httplib::Request&, httplib::Response& y) { y.status = yaziciDurumu; });
    }

    // The first long poll stands for the user's Ctrl+C: it cancels the run
    // and is held until the test ends.
    void yoklamadaDurdur() {
        sunucu.tut("/ajan/isler", [this] { kok.iptal(); });
    }
    void eslestirmeyiYanitla(int durum, std::string govde) {
        sunucu.yanitla("/ajan/eslestir", durum, std::move(govde));
    }
    // Both calls return an error that tests false on success, hence ASSERT_FALSE. A failed
    // assertion leaves only this helper; the calling test goes on.
    void ayarKoy(const std::string& adres) {
        ASSERT_FALSE(dizinleriOlustur(dizin));
        ASSERT_FALSE(dosyaYaz(ayarDosyasi, yazilanAyar(adres, kBelirtec, "ajan-1")));
    }
    // Blocks until the run ends and gives its exit code. The default empty input means any prompt
    // meets the end of input at once, so a test that expects prompts to be answered must pass the
    // lines.
    int calistir(std::vector<std::string> argumanlar, std::string girdi = "") {
        return calistirAna(kok, argumanlar, std::make_shared<test::BellekOkuyucu>(std::move(girdi)),
                           cikti, yazicilar, [this](const Baglam&, const std::string&) {
                               return YakalananBildirimler{nullptr, bildirimEksigi};
                           });
    }
    // The address must be the exact text in use, trailing slashes included, since the start line
    // shows it unchanged.
    std::string baslangicSatiri(const std::string& adres) {
        return std::string("zentrik ajan ") + surum + " basladi; sunucu " + adres + "; ayar " +
               ayarDosyasi + "\n";
    }
    // Keeps the order of arrival and filters by method alone, so a count covers every path asked
    // with that method.
    std::vector<test::AlinanIstek> istekler(const std::string& yontem) {
        std::vector<test::AlinanIstek> s;
        for (auto& i : sunucu.istekler()) {
            if (i.yontem == yontem) s.push_back(i);
        }
        return s;
    }
    // Looks for the token in the console text and, if the run got as far as opening one, in the
    // log; a run with -kur ends without a log file.
    void belirtecGorunmez() {
        EXPECT_EQ(cikti->metin().find(kBelirtec), std::string::npos);
        if (var(gunlukDosyasi)) {
            EXPECT_EQ(dosyaOku(gunlukDosyasi).value().find(kBelirtec), std::string::npos);
        }
    }
};

// The two trailing slashes show where the address is normalised: the start line and the stored
// settings keep them, while the request target still begins with a single slash.
TEST_F(AnaSunucuyla, KesmeUzunYoklamayiBitirirKod0) {
    yoklamadaDurdur();
    const std::string adres = sunucu.adres() + "//";
    ayarKoy(adres);
    EXPECT_EQ(calistir({"-kod", "YOKSAYILIR"}), 0);

    const std::string gunluk = baslangicSatiri(adres) + kListeSatiri + "durduruldu\n";
    EXPECT_EQ(zamansiz(cikti->metin()), gunluk);
    // Compared with the time stamps left in: the log file and the console must receive the same
    // bytes.
    EXPECT_EQ(dosyaOku(gunlukDosyasi).value(), cikti->metin());
    EXPECT_TRUE(istekler("POST").empty());  // -kod has no effect with settings present
    const auto yoklamalar = istekler("GET");
    ASSERT_EQ(yoklamalar.size(), 1u);
    EXPECT_EQ(yoklamalar[0].hedef, "/ajan/isler?bekle=25&bicimler=HAM,TERMAL");
    EXPECT_EQ(baslik(yoklamalar[0], "Authorization"), std::string("Bearer ") + kBelirtec);
    EXPECT_EQ(dosyaOku(ayarDosyasi).value(), yazilanAyar(adres, kBelirtec, "ajan-1"));
    belirtecGorunmez();
}

// What claiming the notifications could not set up is told once, in the
// log, after the start line; the run goes on.
TEST_F(AnaSunucuyla, EksikBildirimlerBaslangictanSonraGunluklenir) {
    bildirimEksigi = Hata("oturum penceresi acilamadi: deneme");
    yoklamadaDurdur();
    ayarKoy(sunucu.adres());
    EXPECT_EQ(calistir({}), 0);
    EXPECT_EQ(zamansiz(dosyaOku(gunlukDosyasi).value()),
              baslangicSatiri(sunucu.adres()) + "oturum penceresi acilamadi: deneme\n" +
                  kListeSatiri + "durduruldu\n");
}

TEST_F(AnaSunucuyla, YenidenBaslayincaGunlugeEklerVeSecenekleriGecer) {
    // Virtual time: the one-second pause between empty polls takes no real time.
    kok = Baglam::kok(std::make_shared<test::SanalSaat>());
    std::atomic<int> yoklama{0};
    sunucu.isle("GET", "/ajan/isler", [&](const httplib::Request&, httplib::Response& y) {
        // The first poll comes back empty and leads to another; the second cancels the run, which
        // gives the two GET requests counted below.
        if (++yoklama == 2) kok.iptal();
        y.status = 204;
    });
    ayarKoy(sunucu.adres());
    ASSERT_FALSE(dosyaYaz(gunlukDosyasi, "onceki calisma\n"));
    // An interval of minutes whose nanoseconds overflow must still mean "not yet".
    EXPECT_EQ(calistir({"--bekle=3", "-yazici-bildirim-dk", "99999999999999"}), 0);
    EXPECT_EQ(istekler("GET").at(0).hedef, "/ajan/isler?bekle=3&bicimler=HAM,TERMAL");
    EXPECT_EQ(istekler("GET").size(), 2u);
    EXPECT_EQ(istekler("PUT").size(), 1u);
    EXPECT_EQ(zamansiz(dosyaOku(gunlukDosyasi).value()),
              "onceki calisma\n" + baslangicSatiri(sunucu.adres()) + kListeSatiri + "durduruldu\n");
}

// Without a print system the list is empty and reported at once like any
// other; the log says so once, not at every report.
TEST_F(AnaSunucuyla, YazdirmaSistemiYoksaBosListeBildirilirBirKezGunluklenir) {
    // The known error is wrapped in a prefix, so the run has to recognise it inside the chain
    // rather than by equality; the full text, prefix included, is what the log line shows.
    yazicilar = []() -> Sonuc<std::vector<Yazici>> {
        return hataDon(Hata::sar("cups /yok/cups.sock: ", errYaziciSistemiYok));
    };
    kok = Baglam::kok(std::make_shared<test::SanalSaat>());
    // Three reports a minute apart take 121 polls; a run without them ends too.
    std::atomic<int> yoklama{0};
    sunucu.isle("GET", "/ajan/isler", [&](const httplib::Request&, httplib::Response& y) {
        // Reports fall at 0, 60 and 120 virtual seconds. With a one-second pause after each empty
        // poll, poll 121 is the first to see three PUT requests and cancels; the cap of 200 ends a
        // run in which they never come.
        if (istekler("PUT").size() == 3 || ++yoklama == 200) kok.iptal();
        y.status = 204;
    });
    ayarKoy(sunucu.adres());
    EXPECT_EQ(calistir({"-yazici-bildirim-dk", "1"}), 0);
    const std::vector<test::AlinanIstek> istek = sunucu.istekler();
    ASSERT_FALSE(istek.empty());
    // The report goes out before the first poll, even though the list could not be read.
    EXPECT_EQ(istek[0].yontem, "PUT");
    EXPECT_EQ(istek[0].govde, std::string(R"({"surum":")") + surum + R"(","yazicilar":[]})");
    const std::string bildirildi = "yazici listesi bildirildi (0 yazici)\n";
    EXPECT_EQ(zamansiz(cikti->metin()),
              baslangicSatiri(sunucu.adres()) +
                  "yazici listesi bos sayiliyor: cups /yok/cups.sock: yazdirma sistemine "
                  "ulasilamiyor\n" +
                  bildirildi + bildirildi + bildirildi + "durduruldu\n");
}

TEST_F(AnaSunucuyla, ReddedilenBelirtecAyariSilerKod3) {
    sunucu.yanitla("/ajan/isler", 401, R"({"hata":"gecersiz"})");
    // First with the stored address alone, then with the same text given as an option: naming the
    // stored address explicitly must not count as another server, so the settings are deleted both
    // times.
    for (const bool ayniAdresVerildi : {false, true}) {
        ayarKoy(sunucu.adres());
        cikti = std::make_shared<test::BellekYazar>();
        std::vector<std::string> args;
        if (ayniAdresVerildi) args = {"-sunucu", sunucu.adres()};
        EXPECT_EQ(calistir(args), 3);
        EXPECT_FALSE(var(ayarDosyasi));
        EXPECT_EQ(zamansiz(cikti->metin()),
                  baslangicSatiri(sunucu.adres()) + kListeSatiri + kReddedildi +
                      "; ayar dosyasi siliniyor\n"
                      "Yeniden eslestirme gerekli: Ayarlar sayfasindan yeni kod uret ve programi "
                      "tekrar calistir.\n");
        belirtecGorunmez();
        // Runs append to an existing log, so it is removed to let the next round start without
        // one.
        ASSERT_FALSE(dosyaSil(gunlukDosyasi));
    }
}

// The address given differs from the stored one only by a final slash. Since the texts are
// compared, the refusal is not held against the stored settings, and the file stays as it was.
TEST_F(AnaSunucuyla, BaskaSunucuReddederseAyarKorunurKod3) {
    // The refusal comes with the printer report, before the first poll.
    yaziciDurumu = 401;
    ayarKoy(sunucu.adres());
    const std::string baska = sunucu.adres() + "/";  // same service, different text
    EXPECT_EQ(calistir({"-sunucu", baska}), 3);
    EXPECT_EQ(dosyaOku(ayarDosyasi).value(), yazilanAyar(sunucu.adres(), kBelirtec, "ajan-1"));
    EXPECT_EQ(zamansiz(cikti->metin()),
              baslangicSatiri(baska) + kReddedildi +
                  "; --sunucu baska adresi gosteriyor, kayitli ayar korunuyor\n"
                  "Baglanilan sunucu belirteci reddetti; kayitli ayar korundu (--sunucu baska "
                  "adresi gosteriyor).\n");
    // One report and no retry: a 401 ends the loop at once.
    EXPECT_EQ(istekler("PUT").size(), 1u);
}

TEST_F(AnaSunucuyla, AyarSilinemezseElleSilinmeliKod3) {
    // Between reading and deleting, the file becomes a directory that cannot be removed.
    sunucu.isle("GET", "/ajan/isler", [this](const httplib::Request&, httplib::Response& y) {
        // The handler runs during the first poll, when the settings have already been read. The
        // child entry makes the directory non-empty, which is why deleting it fails.
        std::filesystem::remove(ayarDosyasi);
        std::filesystem::create_directories(yolBirlestir(ayarDosyasi, "dolu"));
        y.status = 401;
    });
    ayarKoy(sunucu.adres());
    EXPECT_EQ(calistir({}), 3);
    // Deleting the same directory again yields the system's own wording, so the expected text need
    // not be spelled out here.
    const std::string silmeHatasi = dosyaSil(ayarDosyasi).metin();
    EXPECT_EQ(zamansiz(cikti->metin()),
              baslangicSatiri(sunucu.adres()) + kListeSatiri + kReddedildi +
                  "; ayar dosyasi siliniyor\nayar dosyasi silinemedi: " + silmeHatasi +
                  "\nAyar dosyasi silinemedi; elle silin: " + ayarDosyasi + "\n");
}

TEST_F(AnaSunucuyla, IlkKurulumSorarEslestirirSaklarVeDevamEder) {
    eslestirmeyiYanitla(
        200, std::string(R"({"ajanBelirteci":")") + kBelirtec + R"(","ajanId":"ajan-9"})");
    yoklamadaDurdur();
    const std::string adres = sunucu.adres() + "/";
    // Both answers carry surrounding blanks, a tab and a carriage return. The address is stored
    // and the code sent without them, but the slash that belongs to the address stays.
    EXPECT_EQ(calistir({}, "  " + adres + " \r\n\tKOD-42 \n"), 0);

    const std::string cikis = cikti->metin();
    const std::string sorular = "Sunucu adresi (https://...): Eslestirme kodu: ";
    // The prompts end without a line feed and the input is not echoed, so they stand side by side
    // at the start of the output.
    ASSERT_EQ(cikis.substr(0, sorular.size()), sorular);
    EXPECT_EQ(zamansiz(cikis.substr(sorular.size())),
              std::string(kKurulduSatiri) + baslangicSatiri(adres) + kListeSatiri + "durduruldu\n");

    const auto eslestirmeler = istekler("POST");
    ASSERT_EQ(eslestirmeler.size(), 1u);
    EXPECT_EQ(eslestirmeler[0].hedef, "/ajan/eslestir");
    EXPECT_EQ(eslestirmeler[0].govde, R"({"kod":"KOD-42","makineAdi":")" + makineAdi().value() +
                                          R"(","surum":")" + surum + R"("})");
    // Pairing happens before there is a token, so it carries no Authorization header; the poll
    // that follows in the same run already uses the token just received.
    EXPECT_EQ(baslik(eslestirmeler[0], "Authorization"), "<yok>");
    EXPECT_EQ(baslik(istekler("GET").at(0), "Authorization"), std::string("Bearer ") + kBelirtec);

    EXPECT_EQ(dosyaOku(ayarDosyasi).value(), yazilanAyar(adres, kBelirtec, "ajan-9"));
    const std::string exe = calistirilabilirYolu().value();
    // Autostart passes --sessiz, so a start at login without settings ends with code 2 instead of
    // waiting at a prompt.
    EXPECT_NE(dosyaOku(otomatikBaslat).value().find("\nExec=\"" + exe + "\" --sessiz\n"),
              std::string::npos);
    belirtecGorunmez();
}

TEST_F(AnaSunucuyla, IkiSecenekVerilinceSoruYok) {
    // The reply's key is in capitals and ajanId is absent: key matching ignores case, and a
    // missing id is stored as an empty string.
    eslestirmeyiYanitla(200, std::string(R"({"AJANBELIRTECI":")") + kBelirtec + R"("})");
    yoklamadaDurdur();
    EXPECT_EQ(calistir({"-sunucu", sunucu.adres(), "-kod", " K "}, "okunmamali\n"), 0);
    EXPECT_EQ(zamansiz(cikti->metin()), std::string(kKurulduSatiri) +
                                            baslangicSatiri(sunucu.adres()) + kListeSatiri +
                                            "durduruldu\n");
    // Only prompt answers are trimmed; a code given as an option is sent with its blanks.
    EXPECT_NE(istekler("POST").at(0).govde.find(R"("kod":" K ")"), std::string::npos);
    EXPECT_EQ(dosyaOku(ayarDosyasi).value(), yazilanAyar(sunucu.adres(), kBelirtec, ""));
}

// The installer's pairing: setup as usual, then the process ends instead of
// going on into the job loop, and a second run pairs nothing again.
TEST_F(AnaSunucuyla, KurEslestirirSaklarVeDonguyeGirmedenCikar) {
    eslestirmeyiYanitla(
        200, std::string(R"({"ajanBelirteci":")") + kBelirtec + R"(","ajanId":"ajan-9"})");
    // No poll handler is needed here, because the run must end after setup; the missing log file
    // and the absence of GET requests confirm it.
    EXPECT_EQ(calistir({"-kur", "-sunucu", sunucu.adres(), "-kod", "K"}, "okunmamali\n"), 0);
    EXPECT_EQ(cikti->metin(), kKurulduSatiri);
    EXPECT_EQ(dosyaOku(ayarDosyasi).value(), yazilanAyar(sunucu.adres(), kBelirtec, "ajan-9"));
    EXPECT_TRUE(var(otomatikBaslat));
    EXPECT_FALSE(var(gunlukDosyasi));
    EXPECT_TRUE(istekler("GET").empty());

    cikti = std::make_shared<test::BellekYazar>();
    EXPECT_EQ(calistir({"-kur", "-sunucu", sunucu.adres(), "-kod", "YENI"}), 0);
    EXPECT_EQ(cikti->metin(), "Ajan zaten eslestirilmis; ayarlar korundu.\n");
    // Still the single POST of the first run: with settings present the new code is neither sent
    // nor used.
    EXPECT_EQ(istekler("POST").size(), 1u);
    EXPECT_EQ(dosyaOku(ayarDosyasi).value(), yazilanAyar(sunucu.adres(), kBelirtec, "ajan-9"));
    belirtecGorunmez();
}

TEST_F(AnaSunucuyla, KurEslestirmeBasarisizsaHataMetniVeKod1) {
    eslestirmeyiYanitla(409, R"({"hata":"kod gecersiz"})");
    EXPECT_EQ(calistir({"-kur", "-sunucu", sunucu.adres(), "-kod", "K"}), 1);
    EXPECT_EQ(cikti->metin(), "eslestirme basarisiz: sunucu 409: kod gecersiz\n");
    EXPECT_FALSE(var(ayarDosyasi));
    EXPECT_FALSE(var(otomatikBaslat));
}

TEST_F(AnaSunucuyla, OtomatikBaslangicKaydedilemezseUyariVeDevam) {
    eslestirmeyiYanitla(200, std::string(R"({"ajanBelirteci":")") + kBelirtec + R"("})");
    // A plain file where the autostart folder's parent should be makes mkdir fail. Setup treats
    // that as a warning: the settings are already stored, so the run continues into the job loop.
    ASSERT_FALSE(dosyaYaz(d.yol("xdg"), "dizin degil"));
    yoklamadaDurdur();
    EXPECT_EQ(calistir({"-kod", "K"}, sunucu.adres()), 0);
    EXPECT_EQ(zamansiz(cikti->metin()),
              "Sunucu adresi (https://...): Uyari: otomatik baslangic kaydedilemedi: mkdir " +
                  d.yol("xdg") + ": not a directory\n" + kKurulduSatiri +
                  baslangicSatiri(sunucu.adres()) + kListeSatiri + "durduruldu\n");
    EXPECT_TRUE(var(ayarDosyasi));
}

TEST_F(AnaSunucuyla, EslestirmeBasarisizsaHicbirSeySaklanmazKod1) {
    eslestirmeyiYanitla(409, R"({"hata":"kod gecersiz"})");
    // The three slashes are dropped when the request target is built; the service sees a plain
    // /ajan/eslestir.
    EXPECT_EQ(calistir({"-sunucu", sunucu.adres() + "///"}, "KOD\n"), 1);
    EXPECT_EQ(cikti->metin(), "Eslestirme kodu: eslestirme basarisiz: sunucu 409: kod gecersiz\n");
    EXPECT_EQ(istekler("POST").at(0).hedef, "/ajan/eslestir");
    EXPECT_FALSE(var(ayarDosyasi));
    EXPECT_FALSE(var(otomatikBaslat));
}

TEST_F(AnaSunucuyla, AyarYazilamazsaKod1) {
    eslestirmeyiYanitla(200, std::string(R"({"ajanBelirteci":")") + kBelirtec + R"("})");
    // A dangling link in the file's place: no settings to read, and none can be written.
    ASSERT_FALSE(dizinleriOlustur(dizin));
    // Reading through the link finds no file, which leads to setup; writing through it fails
    // because the target's folder does not exist either.
    ASSERT_EQ(::symlink(d.yol("yok/ajan.json").c_str(), ayarDosyasi.c_str()), 0);
    EXPECT_EQ(calistir({"-sunucu", sunucu.adres(), "-kod", "K"}), 1);
    EXPECT_EQ(cikti->metin(),
              "ayar yazilamadi: open " + ayarDosyasi + ": no such file or directory\n");
    // Pairing comes before the write, so the request has gone out by the time storing fails.
    // Autostart comes after it and is not reached.
    EXPECT_EQ(istekler("POST").size(), 1u);
    EXPECT_FALSE(var(otomatikBaslat));
    belirtecGorunmez();
}

// The folder holds the lock that makes this agent its only one, so a folder
// that cannot be made ends the start before anything is asked or sent.
TEST_F(AnaSunucuyla, AyarKlasoruOlusturulamazsaHicbirSeyGonderilmezKod1) {
    eslestirmeyiYanitla(200, std::string(R"({"ajanBelirteci":")") + kBelirtec + R"("})");
    // mkdir on a dangling link reports that the name exists, although nothing can be reached
    // through it, so the folder counts as not made.
    ASSERT_EQ(::symlink(d.yol("yok").c_str(), dizin.c_str()), 0);
    EXPECT_EQ(calistir({"-sunucu", sunucu.adres(), "-kod", "K"}), 1);
    EXPECT_EQ(cikti->metin(), "mkdir " + dizin + ": file exists\n");
    EXPECT_TRUE(sunucu.istekler().empty());
}

TEST_F(AnaSunucuyla, DerlemedekiSunucuVarsaYalnizcaKodSorulur) {
    eslestirmeyiYanitla(200, std::string(R"({"ajanBelirteci":")") + kBelirtec + R"("})");
    TamponluOkuyucu girdi(std::make_shared<test::BellekOkuyucu>("KOD"));  // no line feed
    // Called directly because the built-in address is a parameter here, while a full run would
    // take the one fixed at build time. With it present only the code is asked for, and input that
    // ends without a line feed still counts as a line.
    const Sonuc<Ayar> a = kurulum(kok, Bayraklar{}, girdi, *cikti, sunucu.adres() + "/");
    ASSERT_TRUE(a) << a.error().metin();
    EXPECT_EQ(a->Sunucu, sunucu.adres() + "/");
    EXPECT_EQ(a->Belirtec, kBelirtec);
    EXPECT_EQ(a->AjanId, "");
    EXPECT_EQ(cikti->metin(), std::string("Eslestirme kodu: ") + kKurulduSatiri);
    EXPECT_NE(istekler("POST").at(0).govde.find(R"("kod":"KOD")"), std::string::npos);
}

}  // namespace
}  // namespace zentrik
