/*
 * Tests the settings store on real files in a temporary folder. The cases cover choosing the
 * directory, the exact bytes written, what the decoder accepts, the take-over from the former
 * directory, and deletion. The recurring distinction is between a current file that is missing or
 * incomplete, which starts a take-over, and one that cannot be read or decoded, which is reported
 * and left alone.
 */
#include "ajan/ayar.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "temel/dosya.hpp"
#include "testler/gecici_dizin.hpp"
#include "testler/ortam_ayari.hpp"

namespace zentrik {
namespace {

using test::var;

// The exact bytes ayarYaz gives for these three values; also used as a complete input file.
constexpr const char* kTam =
    "{\n"
    "  \"sunucu\": \"https://baski.ornek.test/\",\n"
    "  \"belirtec\": \"gizli-belirtec\",\n"
    "  \"ajanId\": \"ajan-7\"\n"
    "}";

// Every location under one temporary folder: LOCALAPPDATA points there, and
// neither override is set unless a test sets it.
class AyarTest : public ::testing::Test {
  protected:
    // Must stay declared before guncel and eski, whose initializers call d.yol and run in
    // declaration order.
    test::GeciciDizin d;
    test::OrtamAyari ortam;
    std::string guncel = yolBirlestir(d.yol("yerel"), "Zentrik/ajan.json");
    std::string eski = yolBirlestir(d.yol("yerel"), "Harvolden/ajan.json");

    void SetUp() override {
        ortam.ayarla("ZENTRIK_AYAR_DIZINI", std::nullopt)
            .ayarla("HARVOLDEN_AYAR_DIZINI", std::nullopt)
            .ayarla("LOCALAPPDATA", d.yol("yerel"));
    }
    // A failed ASSERT leaves only this helper; the calling test goes on.
    static void yaz(const std::string& yol, const std::string& icerik) {
        ASSERT_FALSE(dizinleriOlustur(ustDizin(yol)));
        ASSERT_FALSE(dosyaYaz(yol, icerik));
    }
    static std::string oku(const std::string& yol) { return dosyaOku(yol).value(); }
};

TEST_F(AyarTest, OrtamDegiskenleriDiziniBelirler) {
    struct Durum {
        std::optional<std::string> zentrik, harvolden;
        std::string beklenen;
    };
    // The first non-empty variable wins and its text is taken as it stands: the relative path, the
    // trailing slash and the spaces all survive.
    const Durum durumlar[] = {
        {"/z", "/h", "/z"},
        {"", "/h", "/h"},
        {std::nullopt, "goreli/h/", "goreli/h/"},
        {" /z ", std::nullopt, " /z "},
    };
    for (const Durum& du : durumlar) {
        // Made anew for each case, so the variables are back in the fixture's unset state once it
        // goes out of scope; the check after the loop relies on that.
        test::OrtamAyari o;
        o.ayarla("ZENTRIK_AYAR_DIZINI", du.zentrik).ayarla("HARVOLDEN_AYAR_DIZINI", du.harvolden);
        EXPECT_EQ(ortamdanDizin(), du.beklenen);
        EXPECT_EQ(ayarDizini().value(), du.beklenen);
        EXPECT_EQ(eskiAyarDizini().value(), std::nullopt);
    }
    EXPECT_EQ(ortamdanDizin(), "");
}

TEST_F(AyarTest, PlatformDizinleriYerelUygulamaVerisindedir) {
    EXPECT_EQ(ayarDizini().value(), yolBirlestir(d.yol("yerel"), "Zentrik"));
    EXPECT_EQ(eskiAyarDizini().value(), yolBirlestir(d.yol("yerel"), "Harvolden"));
    EXPECT_EQ(ayarYolu().value(), guncel);
}

TEST_F(AyarTest, SonundaAyracOlanDizindeAyracIkilenmez) {
    const std::string ayrac(1, std::filesystem::path::preferred_separator);
    // Joining must not add a second separator: ayar/ gives ayar/ajan.json, not ayar//ajan.json.
    ortam.ayarla("ZENTRIK_AYAR_DIZINI", d.yol("ayar") + ayrac);
    EXPECT_EQ(ayarDizini().value(), d.yol("ayar") + ayrac);
    EXPECT_EQ(ayarYolu().value(), d.yol("ayar") + ayrac + "ajan.json");
}

TEST_F(AyarTest, YazilanBicimBaytBaytAyni) {
    ASSERT_FALSE(ayarYaz("https://baski.ornek.test/", "gizli-belirtec", "ajan-7"));
    EXPECT_EQ(oku(guncel), kTam);

    ASSERT_FALSE(ayarYaz("http://a.test/?x=<1>&y=\"2\"", "b\\c\n", ""));
    EXPECT_EQ(oku(guncel),
              "{\n"
              "  \"sunucu\": \"http://a.test/?x=\\u003c1\\u003e\\u0026y=\\\"2\\\"\",\n"
              "  \"belirtec\": \"b\\\\c\\n\",\n"
              "  \"ajanId\": \"\"\n"
              "}");
    const Ayar a = dosyadanAyar(guncel).value();
    EXPECT_EQ(a.Sunucu, "http://a.test/?x=<1>&y=\"2\"");
    EXPECT_EQ(a.Belirtec, "b\\c\n");
    EXPECT_EQ(a.AjanId, "");
}

TEST_F(AyarTest, OkunanKayitlar) {
    struct Durum {
        const char* icerik;
        Ayar beklenen;
    };
    // In order: all fields, ajanId absent, ajanId null, keys in other letter case with an unknown
    // key and outer whitespace, and a repeated key, where the last value wins.
    const Durum durumlar[] = {
        {kTam, {"https://baski.ornek.test/", "gizli-belirtec", "ajan-7"}},
        {R"({"sunucu":"s","belirtec":"b"})", {"s", "b", ""}},
        {R"({"sunucu":"s","belirtec":"b","ajanId":null})", {"s", "b", ""}},
        {" \n{\"SUNUCU\":\"s\",\"BeLiRtEc\":\"b\",\"AJANID\":\"i\",\"fazla\":[1,{}]}\n ",
         {"s", "b", "i"}},
        {R"({"sunucu":"eski","belirtec":"b","sunucu":"yeni"})", {"yeni", "b", ""}},
    };
    for (const Durum& du : durumlar) {
        yaz(guncel, du.icerik);
        const Sonuc<Ayar> a = ayarOku();
        ASSERT_TRUE(a) << du.icerik << ": " << a.error().metin();
        EXPECT_EQ(a->Sunucu, du.beklenen.Sunucu) << du.icerik;
        EXPECT_EQ(a->Belirtec, du.beklenen.Belirtec) << du.icerik;
        EXPECT_EQ(a->AjanId, du.beklenen.AjanId) << du.icerik;
    }
}

TEST_F(AyarTest, EksikKayitYokSayilir) {
    // Each of these is valid JSON that leaves sunucu or belirtec empty. No former file exists, so
    // the take-over finds nothing and the error stays.
    for (const char* icerik : {"{}", "null", R"({"sunucu":"s"})", R"({"sunucu":"s","belirtec":""})",
                               R"({"sunucu":null,"belirtec":"b"})"}) {
        yaz(guncel, icerik);
        const Sonuc<Ayar> a = ayarOku();
        ASSERT_FALSE(a) << icerik;
        EXPECT_EQ(a.error(), errAyarDosyasiYok) << icerik;
    }
    ASSERT_FALSE(dosyaSil(guncel));
    EXPECT_EQ(ayarOku().error(), errAyarDosyasiYok);
}

TEST_F(AyarTest, CozulemeyenDosyaYokSayilmazDevralmaOlmaz) {
    // A complete former file is in place, so a wrongly started take-over would succeed and be
    // noticed.
    yaz(eski, kTam);
    // Empty and blank text, a missing closing brace, text after the object, a byte order mark,
    // invalid UTF-8, a number for a string, and a top level that is neither an object nor null.
    const std::string durumlar[] = {
        "",
        "   ",
        "{\"sunucu\":\"s\",\"belirtec\":\"b\"",
        "{\"sunucu\":\"s\",\"belirtec\":\"b\"} {}",
        "{\"sunucu\":\"s\",\"belirtec\":\"b\"}x",
        "\xEF\xBB\xBF{\"sunucu\":\"s\",\"belirtec\":\"b\"}",
        "{\"sunucu\":\"s\xff\",\"belirtec\":\"b\"}",
        "{\"sunucu\":1,\"belirtec\":\"b\"}",
        "[]",
        "\"metin\"",
    };
    for (const std::string& icerik : durumlar) {
        yaz(guncel, icerik);
        const Sonuc<Ayar> a = ayarOku();
        ASSERT_FALSE(a) << icerik;
        EXPECT_FALSE(a.error().iceriyor(errAyarDosyasiYok)) << icerik;
        EXPECT_EQ(a.error().metin().rfind("json cozulemedi: ", 0), 0u) << a.error().metin();
        // Neither the decoder's failure nor a take-over may change the file.
        EXPECT_EQ(oku(guncel), icerik);
    }
}

TEST_F(AyarTest, OkunamayanDosyaHatasiAynenVerilir) {
    yaz(eski, kTam);
    ASSERT_FALSE(dizinleriOlustur(guncel));  // a directory where the file belongs
    const Sonuc<Ayar> a = ayarOku();
    ASSERT_FALSE(a);
    EXPECT_FALSE(a.error().iceriyor(errAyarDosyasiYok));
    EXPECT_NE(a.error().metin().find(guncel), std::string::npos) << a.error().metin();
    EXPECT_TRUE(std::filesystem::is_directory(guncel));
}

TEST_F(AyarTest, EskiDizindenDevralinirEskiDosyaKalir) {
    // The capitalised keys show that the copy is encoded afresh with the store's own key names,
    // while the values, double slash included, stay exact.
    yaz(eski, R"({"Sunucu":"https://eski.test//","Belirtec":"b<1>","AjanId":"7"})");
    const Sonuc<Ayar> a = ayarOku();
    ASSERT_TRUE(a) << a.error().metin();
    EXPECT_EQ(a->Sunucu, "https://eski.test//");
    EXPECT_EQ(a->Belirtec, "b<1>");
    EXPECT_EQ(a->AjanId, "7");
    EXPECT_EQ(oku(guncel),
              "{\n"
              "  \"sunucu\": \"https://eski.test//\",\n"
              "  \"belirtec\": \"b\\u003c1\\u003e\",\n"
              "  \"ajanId\": \"7\"\n"
              "}");
    EXPECT_TRUE(var(eski));
}

TEST_F(AyarTest, EksikGuncelDosyaDaDevralmayiBaslatir) {
    // Valid but incomplete, so the former settings overwrite it.
    yaz(guncel, "{}");
    yaz(eski, kTam);
    EXPECT_EQ(ayarOku().value().Belirtec, "gizli-belirtec");
    EXPECT_EQ(oku(guncel), kTam);
}

TEST_F(AyarTest, KullanilamayanEskiDosyaYokDemektir) {
    // Broken text in the former file gives the plain missing error, unlike the same kind of text
    // in the current file.
    for (const char* icerik : {"", "{}", R"({"sunucu":"s"})", "bozuk", "\xEF\xBB\xBF{}"}) {
        yaz(eski, icerik);
        const Sonuc<Ayar> a = ayarOku();
        ASSERT_FALSE(a) << icerik;
        EXPECT_EQ(a.error(), errAyarDosyasiYok) << icerik;
        EXPECT_FALSE(var(guncel));
    }
    ASSERT_FALSE(dosyaSil(eski));
    // A directory in the file's place makes the read fail in another way, which ayarOku must also
    // turn into the missing error.
    ASSERT_FALSE(dizinleriOlustur(eski));
    EXPECT_EQ(ayarOku().error(), errAyarDosyasiYok);
}

TEST_F(AyarTest, GecersizKilmaDegiskeniVarkenEskiDizineDokunulmaz) {
    yaz(eski, kTam);
    ortam.ayarla("ZENTRIK_AYAR_DIZINI", d.yol("ayar"));
    EXPECT_EQ(ayarOku().error(), errAyarDosyasiYok);
    // A read that finds nothing must not create the directory.
    EXPECT_FALSE(var(d.yol("ayar")));

    ASSERT_FALSE(ayarYaz("s", "b", ""));
    ASSERT_FALSE(ayarSil());
    EXPECT_FALSE(var(d.yol("ayar/ajan.json")));
    EXPECT_TRUE(var(d.yol("ayar")));
    EXPECT_EQ(oku(eski), kTam);
}

TEST_F(AyarTest, SilmeIkiDosyayiDaKaldirir) {
    yaz(guncel, kTam);
    yaz(eski, kTam);
    ASSERT_FALSE(ayarSil());
    EXPECT_FALSE(var(guncel));
    EXPECT_FALSE(var(eski));
    EXPECT_TRUE(var(ustDizin(guncel)));
    EXPECT_TRUE(var(ustDizin(eski)));

    ASSERT_FALSE(ayarSil());  // neither file: still a success
    yaz(eski, kTam);
    ASSERT_FALSE(ayarSil());  // only the former one
    EXPECT_FALSE(var(eski));
}

TEST_F(AyarTest, GuncelDosyaSilinemezseEskiDosyaKalir) {
    yaz(yolBirlestir(guncel, "icerik"), "x");  // a non-empty directory named ajan.json
    yaz(eski, kTam);
    // The current entry cannot be removed, so ayarSil has to stop before it reaches the former
    // file.
    const Hata h = ayarSil();
    ASSERT_TRUE(h);
    EXPECT_NE(h.metin().find(guncel), std::string::npos) << h.metin();
    EXPECT_EQ(oku(eski), kTam);
}

TEST_F(AyarTest, YazmaDizinHatasiniAynenVerir) {
    // A plain file where the settings directory belongs makes creating that directory fail.
    yaz(d.yol("yerel/Zentrik"), "dosya");
    const Hata h = ayarYaz("s", "b", "");
    ASSERT_TRUE(h);
    EXPECT_NE(h.metin().find(d.yol("yerel")), std::string::npos) << h.metin();
}

}  // namespace
}  // namespace zentrik
