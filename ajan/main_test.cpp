// The run sequence up to the point where it needs the service, and the
// mapping of the loop's outcome to the exit code.
#include "ajan/main.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ajan/sunucu.hpp"
#include "temel/bayrak.hpp"
#include "temel/dosya.hpp"
#include "temel/metin.hpp"
#include "testler/ana_ortami.hpp"
#include "testler/bellek_akis.hpp"
#include "testler/gecici_dizin.hpp"
#include "testler/gunluk_mesajlari.hpp"
#include "testler/kullanim_metni.hpp"
#include "testler/ortam_ayari.hpp"

namespace zentrik {
namespace {

using test::kKullanim;
using test::var;
using test::zamansiz;

// Checks the ways a start can end without the service: bad options, missing, broken or unreadable
// settings, refused addresses and a log that cannot be opened. calistir runs the whole sequence on
// in-memory input and output, and the tests compare exit code, exact text and which files exist.
// The printer list fails the test when read, which exposes a run that went too far; the test of an
// escaping exception swaps in one that throws. DonguSonucu builds on the same fixture but hands
// errors straight to donguSonucu, without a run.
class Ana : public ::testing::Test, protected test::AnaOrtami {
  protected:
    // Every run here ends before the job loop, the only reader of the list.
    YaziciListesiFn yazicilar = []() -> Sonuc<std::vector<Yazici>> {
        ADD_FAILURE() << "printer list read";
        return std::vector<Yazici>{};
    };

    // How often the run sequence claimed the notifications; it claims nothing real.
    int yakalanan = 0;

    int calistir(std::vector<std::string> argumanlar, std::string girdi = "") {
        return calistirAna(Baglam::kok(), argumanlar,
                           std::make_shared<test::BellekOkuyucu>(std::move(girdi)), cikti,
                           yazicilar, [this](const Baglam&, const std::string&) {
                               ++yakalanan;
                               return YakalananBildirimler{};
                           });
    }
    // Writes the text as it is, so that broken or incomplete JSON can be put in place.
    void ayarKoy(const std::string& icerik) {
        ASSERT_FALSE(dizinleriOlustur(dizin));
        ASSERT_FALSE(dosyaYaz(ayarDosyasi, icerik));
    }
};

TEST_F(Ana, SecenekHatasiSatirKullanimVeHataMetni) {
    const std::pair<std::vector<std::string>, std::string> durumlar[] = {
        {{"-x"}, "flag provided but not defined: -x"},
        {{"-kod"}, "flag needs an argument: -kod"},
        {{"-bekle", "abc"}, "invalid value \"abc\" for flag -bekle: parse error"},
        {{"--bekle=99999999999999999999"},
         "invalid value \"99999999999999999999\" for flag -bekle: value out of range"},
        {{"-sessiz=x"}, "invalid boolean value \"x\" for -sessiz: parse error"},
        {{"---x"}, "bad flag syntax: ---x"},
    };
    for (const auto& [args, satir] : durumlar) {
        cikti = std::make_shared<test::BellekYazar>();
        EXPECT_EQ(calistir(args), 1) << satir;
        // The error line appears twice: the option parser prints it above the usage listing, and
        // the run prints the returned error after it.
        EXPECT_EQ(cikti->metin(), satir + "\n" + kKullanim + satir + "\n");
    }
    // Options are judged before the settings folder is made or the notifications are claimed.
    EXPECT_FALSE(var(dizin));
    EXPECT_EQ(yakalanan, 0);
}

TEST_F(Ana, YardimYalnizcaListeVeIstekMetni) {
    for (const char* arg : {"-h", "--help"}) {
        cikti = std::make_shared<test::BellekYazar>();
        EXPECT_EQ(calistir({arg}), 1);
        // Help also ends with code 1, but its text stands only once, after the listing, since
        // there is no faulty option to name above it.
        EXPECT_EQ(cikti->metin(), std::string(kKullanim) + "flag: help requested\n");
    }
    EXPECT_EQ(yakalanan, 0);
}

TEST_F(Ana, BirdenKucukSayilarAyarOkunmadanReddedilir) {
    // This content is not JSON, so a run that read the settings before checking the numbers would
    // print a parse error instead.
    ayarKoy("bozuk");
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"-bekle", "0"},
                                               {"-bekle=-3"},
                                               {"-yazici-bildirim-dk", "0"},
                                               {"-sessiz", "-bekle", "-1"}}) {
        cikti = std::make_shared<test::BellekYazar>();
        EXPECT_EQ(calistir(args), 1);
        EXPECT_EQ(cikti->metin(), "bekle en az 1, yazici-bildirim-dk en az 1 olmali\n");
    }
}

TEST_F(Ana, BayraklarVeVarsayilanlar) {
    test::BellekYazar b;
    const Bayraklar v = bayraklariOku({}, b).value();
    EXPECT_EQ(v.Kod, "");
    EXPECT_EQ(v.Sunucu, "");
    EXPECT_FALSE(v.Sessiz);
    EXPECT_EQ(v.Bekle, 25);
    EXPECT_EQ(v.BildirimDk, 5);
    EXPECT_FALSE(v.durdur);
    EXPECT_FALSE(v.kur);
    EXPECT_TRUE(bayraklariOku({"--durdur"}, b).value().durdur);
    EXPECT_TRUE(bayraklariOku({"--kur"}, b).value().kur);

    // Numbers follow their prefix: 0x10 is 16 and 010 is octal 8. The first plain word, fazla,
    // ends option parsing, so the invalid -bekle x after it is neither applied nor reported, and
    // Bekle stays 16.
    const Bayraklar s =
        bayraklariOku({"--sessiz", "-kod=K", "--sunucu", "https://a/", "-bekle=0x10",
                       "-yazici-bildirim-dk", "010", "fazla", "-bekle", "x"},
                      b)
            .value();
    EXPECT_TRUE(s.Sessiz);
    EXPECT_EQ(s.Kod, "K");
    EXPECT_EQ(s.Sunucu, "https://a/");
    EXPECT_EQ(s.Bekle, 16);
    EXPECT_EQ(s.BildirimDk, 8);
    EXPECT_EQ(b.metin(), "");

    const Sonuc<Bayraklar> yardim = bayraklariOku({"-help"}, b);
    // Checked by containment, so the help request is recognised even when wrapped in other text.
    EXPECT_TRUE(yardim.error().iceriyor(errYardimIstendi));
}

TEST_F(Ana, SessizBaslangictaAyarYoksaKod2VeGunlukYok) {
    EXPECT_EQ(calistir({"-sessiz"}), 2);
    EXPECT_EQ(cikti->metin(),
              "Ayar dosyasi yok; once eslestirme yapilmali (programi cift tiklayip kodu gir).\n");
    EXPECT_FALSE(var(gunlukDosyasi));
    EXPECT_FALSE(var(ayarDosyasi));
    // Claimed once this agent had the folder to itself, before the settings.
    EXPECT_EQ(yakalanan, 1);

    ayarKoy(R"({"sunucu":"https://a.test","belirtec":""})");  // incomplete counts as missing
    cikti = std::make_shared<test::BellekYazar>();
    // A code given in silent mode does not start setup: without usable settings the result is 2
    // either way.
    EXPECT_EQ(calistir({"--sessiz=true", "-kod", "K"}), 2);
    EXPECT_FALSE(var(gunlukDosyasi));
}

// The end of input counts as an empty answer. The second question is still asked, and only then
// are the two values checked together; as prompts have no line feed, the error follows on the same
// line.
TEST_F(Ana, GirdiBittiyseIkiSoruVeHataAyniSatirda) {
    EXPECT_EQ(calistir({}), 1);
    EXPECT_EQ(cikti->metin(),
              "Sunucu adresi (https://...): Eslestirme kodu: sunucu adresi ve eslestirme kodu "
              "gerekli\n");
    EXPECT_FALSE(var(ayarDosyasi));
}

// The code comes from the option, so only the address is asked for; an answer of blanks trims to
// nothing and fails like a missing one.
TEST_F(Ana, YalnizcaBoslukOlanCevapBosSayilir) {
    EXPECT_EQ(calistir({"-kod", "K"}, " \t \r\n"), 1);
    EXPECT_EQ(cikti->metin(),
              "Sunucu adresi (https://...): sunucu adresi ve eslestirme kodu gerekli\n");
}

TEST_F(Ana, CozulemeyenAyarKurulumaGitmez) {
    // An empty file, an object without its closing brace, a byte order mark before the object, and
    // a UTF-8 lead byte with no continuation byte.
    for (const std::string icerik : {"", "{\"sunucu\":\"s\",\"belirtec\":\"b\"", "\xEF\xBB\xBF{}",
                                     "{\"sunucu\":\"s\xC3\",\"belirtec\":\"b\"}"}) {
        ayarKoy(icerik);
        cikti = std::make_shared<test::BellekYazar>();
        // Both options and two input lines are supplied, so setup could go ahead. It must not,
        // because it would overwrite a file that may only be damaged; the content is compared
        // below.
        EXPECT_EQ(calistir({"-kod", "K", "-sunucu", "http://127.0.0.1:9"}, "x\ny\n"), 1);
        const std::string hata = dosyadanAyar(ayarDosyasi).error().metin();
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(hata.rfind("json cozulemedi: ", 0), 0u) << hata;
        EXPECT_EQ(cikti->metin(), hata + "\n");
        EXPECT_EQ(dosyaOku(ayarDosyasi).value(), icerik);
        EXPECT_FALSE(var(gunlukDosyasi));
    }
}

TEST_F(Ana, WebAdresiOlmayanSunucuHicbirSeyGondermedenReddedilir) {
    // No scheme, a host name alone, a scheme other than HTTP, a scheme without a host, and a tab
    // inside the address. That tab is not at either end, so trimming the prompt's answer does not
    // remove it.
    for (const std::string adres : {"127.0.0.1:9", "zentrik.example.com", "ftp://127.0.0.1:9",
                                    "https://", "http://127.0.0.1:9\t/ajan"}) {
        const std::string hata = "sunucu adresi gecersiz: " + tirnakla(adres) +
                                 "; http:// ya da https:// ile baslayan tam bir adres olmali\n";
        // At setup, from the option and from the prompt: nothing is stored.
        cikti = std::make_shared<test::BellekYazar>();
        EXPECT_EQ(calistir({"-sunucu", adres, "-kod", "K"}), 1);
        EXPECT_EQ(cikti->metin(), hata);
        cikti = std::make_shared<test::BellekYazar>();
        EXPECT_EQ(calistir({"-kod", "K"}, adres + "\n"), 1);
        EXPECT_EQ(cikti->metin(), "Sunucu adresi (https://...): " + hata);
        EXPECT_FALSE(var(ayarDosyasi)) << adres;

        // At start, stored or given: no log is opened.
        ASSERT_FALSE(ayarYaz("http://127.0.0.1:9", "b", ""));
        cikti = std::make_shared<test::BellekYazar>();
        // The option takes precedence over the valid stored address, so the run fails on the
        // option's text.
        EXPECT_EQ(calistir({"-sunucu", adres}), 1);
        EXPECT_EQ(cikti->metin(), hata);
        ASSERT_FALSE(ayarYaz(adres, "b", ""));
        cikti = std::make_shared<test::BellekYazar>();
        // Settings that exist but hold a bad address give 1, not the 2 that silent mode uses for
        // missing ones.
        EXPECT_EQ(calistir({"-sessiz"}), 1);
        EXPECT_EQ(cikti->metin(), hata);
        EXPECT_FALSE(var(gunlukDosyasi));
        // Without this the settings just stored would make the next address skip setup.
        std::filesystem::remove_all(dizin);
    }
}

TEST_F(Ana, DongudenKacanIstisnaGunluklenirKod1) {
    ASSERT_FALSE(ayarYaz("http://127.0.0.1:9", "b", ""));
    // Thrown when the loop reads the list. The line feed inside the message must come out as a
    // visible \n in the log, so that one event stays on one line.
    yazicilar = []() -> Sonuc<std::vector<Yazici>> { throw std::length_error("cok\nuzun"); };
    EXPECT_EQ(calistir({}), 1);
    EXPECT_THAT(zamansiz(dosyaOku(gunlukDosyasi).value()),
                ::testing::EndsWith("\nbeklenmedik cikis: beklenmedik istisna: cok\\nuzun\n"));
}

TEST_F(Ana, OkunamayanAyarDosyasiKod1) {
    // The path exists but cannot be read as a file. That is a failure with code 1, distinct from
    // the missing file that gives 2 in silent mode.
    ASSERT_FALSE(dizinleriOlustur(ayarDosyasi));  // a directory in its place
    EXPECT_EQ(calistir({"-sessiz"}), 1);
    const std::string hata = dosyaOku(ayarDosyasi).error().metin();
    EXPECT_EQ(cikti->metin(), hata + "\n");
}

TEST_F(Ana, GunlukAcilamazsaKod1) {
    ayarKoy(R"({"sunucu":"http://127.0.0.1:9","belirtec":"gizli-belirtec"})");
    ASSERT_FALSE(dizinleriOlustur(gunlukDosyasi));
    EXPECT_EQ(calistir({}), 1);
    // Opening the same path again supplies the system's wording. The message goes to the console,
    // as there is no log to take it.
    const std::string hata = yazmayaAc(gunlukDosyasi).error().metin();
    EXPECT_EQ(cikti->metin(), "gunluk acilamadi: " + hata + "\n");
}

// Keeps the log's writer apart from cikti, so each test can tell what is logged from what is said
// to the user; in a full run both end up in the same output.
class DonguSonucu : public Ana {
  protected:
    // Must stay declared before gunluk, which is constructed from it; members are initialised in
    // order of declaration.
    std::shared_ptr<test::BellekYazar> konsol = std::make_shared<test::BellekYazar>();
    Gunluk gunluk{konsol};
    std::string eski = d.yol("yerel/Harvolden/ajan.json");

    int sonuc(const Hata& h, const std::string& etkin, const std::string& kayitli) {
        return donguSonucu(h, etkin, kayitli, ayarDosyasi, gunluk, *cikti);
    }
};

TEST_F(DonguSonucu, IptalKod0) {
    // The cancellation is wrapped in the text of a request, as it would be when it interrupts a
    // poll, and must still count as a normal stop. The wrapping text is not logged.
    EXPECT_EQ(sonuc(Hata::sar("GET http://a/ajan/isler: ", errIptalEdildi), "a", "a"), 0);
    EXPECT_EQ(zamansiz(konsol->metin()), "durduruldu\n");
    EXPECT_EQ(cikti->metin(), "");
}

TEST_F(DonguSonucu, BaskaHataKod1) {
    // An error that is neither a cancellation nor a refusal is only logged; the user's output
    // stays empty.
    EXPECT_EQ(sonuc(Hata("sunucu 500"), "a", "a"), 1);
    EXPECT_EQ(zamansiz(konsol->metin()), "beklenmedik cikis: sunucu 500\n");
    EXPECT_EQ(cikti->metin(), "");
}

TEST_F(DonguSonucu, ReddedilenBelirtecAyniAdresteAyarSilinir) {
    // The content does not matter here: the decision rests on the two addresses, and the file is
    // deleted by path without being read.
    ayarKoy("{}");
    EXPECT_EQ(
        sonuc(Hata::sar("is beklenemedi: ", errBelirtecReddedildi), "https://a/", "https://a/"), 3);
    EXPECT_FALSE(var(ayarDosyasi));
    EXPECT_EQ(zamansiz(konsol->metin()),
              "is beklenemedi: sunucu belirteci reddetti (401); yeniden eslestirme gerekli; ayar "
              "dosyasi siliniyor\n");
    EXPECT_EQ(cikti->metin(),
              "Yeniden eslestirme gerekli: Ayarlar sayfasindan yeni kod uret ve programi tekrar "
              "calistir.\n");
}

TEST_F(DonguSonucu, SondakiEgikCizgiBileFarkliAdrestirAyarKalir) {
    ayarKoy("{}");
    EXPECT_EQ(sonuc(errBelirtecReddedildi, "https://a/", "https://a"), 3);
    EXPECT_TRUE(var(ayarDosyasi));
    EXPECT_EQ(zamansiz(konsol->metin()),
              "sunucu belirteci reddetti (401); yeniden eslestirme gerekli; --sunucu baska adresi "
              "gosteriyor, kayitli ayar korunuyor\n");
    EXPECT_EQ(cikti->metin(),
              "Baglanilan sunucu belirteci reddetti; kayitli ayar korundu (--sunucu baska adresi "
              "gosteriyor).\n");
}

TEST_F(DonguSonucu, SilinemeyenAyarElleSilinmeliKod3) {
    // Creates a non-empty directory under the settings file's name, which cannot be deleted. The
    // exit code stays 3, since the token was refused whether or not the cleanup works.
    ASSERT_FALSE(dizinleriOlustur(yolBirlestir(ayarDosyasi, "dolu")));
    EXPECT_EQ(sonuc(errBelirtecReddedildi, "a", "a"), 3);
    const std::string silmeHatasi = dosyaSil(ayarDosyasi).metin();
    // An empty text would mean that the second delete succeeded, and the comparison below would
    // then prove nothing.
    ASSERT_FALSE(silmeHatasi.empty());
    EXPECT_EQ(zamansiz(konsol->metin()),
              "sunucu belirteci reddetti (401); yeniden eslestirme gerekli; ayar dosyasi "
              "siliniyor\nayar dosyasi silinemedi: " +
                  silmeHatasi + "\n");
    EXPECT_EQ(cikti->metin(), "Ayar dosyasi silinemedi; elle silin: " + ayarDosyasi + "\n");
}

// The status window is built from what the run sequence hands the icon: the
// address in use rather than the stored one, and nothing of the token.
TEST(AjanKunyesi, KullanilanAdresKimlikVeDosyalarBelirtecYok) {
    const Ayar ayar{"https://kayitli.test", "gizli-belirtec-5f3a", "ajan-7"};
    const std::string dizin = yolBirlestir("ev", "zentrik");
    // The second argument is a default state, which accounts for the starting status, the printers
    // not yet reported and the absent last job.
    const std::string metin = durumMetni(ajanKunyesi(ayar, "https://etkin.test", dizin), {});
    EXPECT_EQ(metin,
              "Durum: başlıyor\n"
              "Sunucu: https://etkin.test\n"
              "Ajan kimliği: ajan-7\n"
              "Sürüm: " +
                  std::string(surum) +
                  "\n"
                  "Ayar dosyası: " +
                  yolBirlestir(dizin, "ajan.json") +
                  "\n"
                  "Günlük: " +
                  yolBirlestir(dizin, "ajan.log") +
                  "\n"
                  "Yazıcılar: henüz bildirilmedi\n"
                  "Son iş: yok");
    EXPECT_EQ(metin.find("gizli-belirtec"), std::string::npos);
}

}  // namespace
}  // namespace zentrik
