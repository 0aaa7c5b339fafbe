/*
 * Checks what the JSON reader accepts, what it stores and the exact error text it returns, then
 * what the writer produces. The reading tests go through small helpers that bind struct fields to
 * member names and return a Hata, which is true when it holds an error, so ASSERT_FALSE on a
 * result means success. Two of the tables run each text both whole and byte by byte, and the
 * outcome must be the same. The writing tests compare the complete output, and the last one feeds
 * it back to the reader.
 */
#include "temel/json.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace zentrik {
namespace {

// Holds one field for each kind of scalar binding used below. The defaults matter: tests look for
// them after a null, a null list element or a replaced object.
struct Kayit {
    std::string ad;
    bool acik = false;
    int64_t sayi = 0;
    std::string veri;
};

// Uses Kayit both as a single nested object and as list elements, which is what gives rise to
// error paths such as ic.veri and liste[1].sayi.
struct Kutu {
    std::string etiket;
    Kayit ic;
    std::vector<Kayit> liste;
};

// A free function rather than a lambda, so the same bindings serve a root object and, handed to
// nesne and nesneDizisi, the nested ones.
void kayitAlanlari(JsonAlanlar& f, Kayit& k) {
    f.metin("ad", k.ad);
    f.mantiksal("acik", k.acik);
    f.tamsayi("sayi", k.sayi);
    // The member is base64 text in the JSON, while k.veri receives the decoded bytes: "AQI="
    // becomes the two bytes 1 and 2.
    f.bayt("veri", k.veri);
}

Hata kayitCoz(std::string_view metin, Kayit& k, JsonKipi kip = JsonKipi::kati) {
    return jsonCoz(metin, kip, [&](JsonAlanlar& f) { kayitAlanlari(f, k); });
}

// The same text fed one byte at a time, as a slow connection delivers it.
Hata baytBaytCoz(std::string_view metin, Kayit& k, JsonKipi kip) {
    JsonCozucu c(kip, [&](JsonAlanlar& f) { kayitAlanlari(f, k); });
    // The view points at the loop variable, which is gone after this turn, so the decoder must
    // copy whatever it still needs when the next byte comes.
    for (const char bayt : metin) DENE(c.besle(std::string_view(&bayt, 1)));
    // besle cannot know that no more bytes will follow, so a text that stops too early is reported
    // here.
    return c.bitir();
}

// The nested bindings write straight into k, so tests can pass a Kutu that is already filled and
// see what a second text replaces or empties.
Hata kutuCoz(std::string_view metin, Kutu& k) {
    return jsonCoz(metin, JsonKipi::kati, [&](JsonAlanlar& f) {
        f.metin("etiket", k.etiket);
        f.nesne("ic", k.ic, kayitAlanlari);
        f.nesneDizisi("liste", k.liste, kayitAlanlari);
    });
}

// Without a place to report the length, a text over its limit is an error. The limit is inclusive
// and counts bytes: "abc" fits in 3.
TEST(JsonOku, SinirliMetinUzununuTutmaz) {
    std::string kisa;
    std::string sonra;
    const auto alanlar = [&](JsonAlanlar& f) {
        f.metin("kisa", kisa, 3);
        f.metin("sonra", sonra);
    };
    ASSERT_FALSE(jsonCoz(R"({"kisa":"abc","sonra":"x"})", JsonKipi::kati, alanlar));
    EXPECT_EQ(kisa, "abc");
    EXPECT_EQ(sonra, "x");
    // The offset is the number of bytes consumed once the value has ended: 8 for the opening
    // brace, the name and the colon, plus 6 for "abcd" with its quotes, gives 14.
    EXPECT_EQ(jsonCoz(R"({"kisa":"abcd","sonra":"x"})", JsonKipi::kati, alanlar).metin(),
              "json cozulemedi: bayt 14: \"kisa\" alani 3 bayt sinirini asiyor");
}

// With a length to report, a longer text leaves its field empty and the rest
// of the object is read; a later one within the limit clears the length.
TEST(JsonOku, SinirliMetinUzununBoyunuBildirir) {
    // Both variables start with values that are wrong for the expected result, so the test also
    // proves that the reader overwrites them.
    std::string kisa = "once";
    uint64_t asan = 7;
    std::string sonra;
    const auto alanlar = [&](JsonAlanlar& f) {
        f.metin("kisa", kisa, 3, asan);
        f.metin("sonra", sonra);
    };
    ASSERT_FALSE(jsonCoz(R"({"kisa":"abcd","sonra":"x"})", JsonKipi::kati, alanlar));
    EXPECT_EQ(kisa, "");
    EXPECT_EQ(asan, 4u);
    EXPECT_EQ(sonra, "x");
    // The first kisa sets asan to 4 and the second, being within the limit, must set it back to 0.
    // Otherwise a caller would take the accepted text for a refused one.
    ASSERT_FALSE(jsonCoz(R"({"kisa":"abcd","kisa":"abc"})", JsonKipi::kati, alanlar));
    EXPECT_EQ(kisa, "abc");
    EXPECT_EQ(asan, 0u);
}

TEST(JsonOku, AlanlariDoldurur) {
    Kayit k;
    ASSERT_FALSE(
        kayitCoz(R"( {"ad":"yaz\u0131c\u0131 \"1\"","acik":true,"sayi":-42,"veri":"AQI="} )", k));
    EXPECT_EQ(k.ad, "yaz\u0131c\u0131 \"1\"");
    EXPECT_TRUE(k.acik);
    EXPECT_EQ(k.sayi, -42);
    EXPECT_EQ(k.veri, std::string("\x01\x02"));
}

TEST(JsonOku, AnahtarlarHarfBuyuklugunuGozetmezBilinmeyenleriAtlar) {
    Kayit k;
    // The unknown members contain their own "ad" at deeper levels. Skipping has to pass over them
    // whole, or k.ad would end up as "x" or "y" instead of "a".
    ASSERT_FALSE(
        kayitCoz(R"({"AD":"a","Acik":true,"sAYI":7,"bilinmeyen":{"ad":"x","y":[1,{"z":null}]},
                              "baska":[{"ad":"y"}],"son":"z"})",
                 k));
    EXPECT_EQ(k.ad, "a");
    EXPECT_TRUE(k.acik);
    EXPECT_EQ(k.sayi, 7);
}

TEST(JsonOku, SonrakiTekrarKazanirNullBosBirakir) {
    Kayit k;
    // A repeated member overwrites the earlier one, and null for a bound field gives its empty
    // value, not an error.
    ASSERT_FALSE(
        kayitCoz(R"({"ad":"ilk","ad":"son","sayi":1,"sayi":2,"veri":null,"acik":null})", k));
    EXPECT_EQ(k.ad, "son");
    EXPECT_EQ(k.sayi, 2);
    EXPECT_EQ(k.veri, "");
    EXPECT_FALSE(k.acik);

    Kayit n;
    n.ad = "dokunulmadi";
    // A null in place of the whole object succeeds and touches no field, unlike a null for a
    // single member, which empties that field.
    ASSERT_FALSE(kayitCoz(" null ", n));
    EXPECT_EQ(n.ad, "dokunulmadi");

    Kayit t;
    // null counts as a later duplicate as well, so it clears the "x" already stored.
    ASSERT_FALSE(kayitCoz(R"({"ad":"x","ad":null})", t));
    EXPECT_EQ(t.ad, "");
}

TEST(JsonOku, TamsayiSinirlari) {
    Kayit k;
    // The negative range reaches one further than the positive one, so a reader that parsed the
    // digits first and negated afterwards would overflow on this value.
    ASSERT_FALSE(kayitCoz(R"({"sayi":-9223372036854775808})", k));
    EXPECT_EQ(k.sayi, std::numeric_limits<int64_t>::min());
    ASSERT_FALSE(kayitCoz(R"({"sayi":9223372036854775807})", k));
    EXPECT_EQ(k.sayi, std::numeric_limits<int64_t>::max());
    // k.sayi still holds the maximum from the step before, so 0 shows that "-0" was really read
    // and stored.
    ASSERT_FALSE(kayitCoz(R"({"sayi":-0})", k));
    EXPECT_EQ(k.sayi, 0);
}

// A member whose absence must be told from an empty value.
TEST(JsonOku, GeldiIsaretiUyeninVarliginiSoyler) {
    struct Istek {
        std::string kod;
        bool basildi = false;
        int64_t adet = 0;
        // Each flag is handed to the reader next to its value and tells whether the member came
        // with something other than null.
        bool kodGeldi = false, basildiGeldi = false, adetGeldi = false;
    };
    const auto coz = [](std::string_view metin, Istek& i) {
        return jsonCoz(metin, JsonKipi::kati, [&](JsonAlanlar& f) {
            f.metin("kod", i.kod, i.kodGeldi);
            f.mantiksal("basildi", i.basildi, i.basildiGeldi);
            f.tamsayi("adet", i.adet, i.adetGeldi);
        });
    };
    Istek yok;
    ASSERT_FALSE(coz(R"({"baska":"x"})", yok));
    EXPECT_FALSE(yok.kodGeldi || yok.basildiGeldi || yok.adetGeldi);

    Istek bos;
    // Empty text, false and 0 equal the defaults, so only the flags can tell this case from the
    // one above. "KOD" shows that the flag follows the same case-blind name match as the value.
    ASSERT_FALSE(coz(R"({"KOD":"","basildi":false,"adet":0})", bos));
    EXPECT_TRUE(bos.kodGeldi && bos.basildiGeldi && bos.adetGeldi);

    Istek sonraNull;
    // The later null takes back both the value and the flag, so the last occurrence alone decides
    // whether a member counts as present.
    ASSERT_FALSE(coz(R"({"kod":"a","kod":null,"basildi":true,"basildi":null,"adet":1,"adet":null})",
                     sonraNull));
    EXPECT_FALSE(sonraNull.kodGeldi || sonraNull.basildiGeldi || sonraNull.adetGeldi);
    EXPECT_EQ(sonraNull.kod, "");

    // A value of the wrong type is an error, not an absent member.
    Istek yanlis;
    EXPECT_EQ(coz(R"({"kod":5})", yanlis).metin(),
              "json cozulemedi: bayt 8: \"kod\" alani metin olmali");
    EXPECT_FALSE(yanlis.kodGeldi);
}

TEST(JsonOku, IcNesneVeNesneDizisi) {
    Kutu k;
    // A null element still takes its place in the list as a default Kayit, which keeps later
    // indexes in step with the input: three entries give size 3, with "c" at index 2.
    ASSERT_FALSE(kutuCoz(R"({"etiket":"e","ic":{"ad":"i","sayi":3},
        "liste":[{"ad":"a"},null,{"AD":"c","veri":"YQ=="}]})",
                         k));
    EXPECT_EQ(k.etiket, "e");
    EXPECT_EQ(k.ic.ad, "i");
    EXPECT_EQ(k.ic.sayi, 3);
    // Stops the test on a wrong size, because the indexing below would otherwise read past the end
    // of the list.
    ASSERT_EQ(k.liste.size(), 3u);
    EXPECT_EQ(k.liste[0].ad, "a");
    EXPECT_EQ(k.liste[1].ad, "");
    EXPECT_EQ(k.liste[2].ad, "c");
    EXPECT_EQ(k.liste[2].veri, "a");

    // A later duplicate replaces the whole list and the whole object; null empties them.
    Kutu t;
    // The second "ic" has no "ad", and t.ic.ad must still be empty afterwards: the object is reset
    // before it is filled again, not merged with the earlier one.
    ASSERT_FALSE(kutuCoz(R"({"liste":[{"ad":"a"},{"ad":"b"}],"liste":[{"ad":"c"}],
        "ic":{"ad":"x","sayi":1},"ic":{"sayi":2}})",
                         t));
    ASSERT_EQ(t.liste.size(), 1u);
    EXPECT_EQ(t.liste[0].ad, "c");
    EXPECT_EQ(t.ic.ad, "");
    EXPECT_EQ(t.ic.sayi, 2);
    // t is reused on purpose, since only a list and an object that already hold values can show
    // that null empties them.
    ASSERT_FALSE(kutuCoz(R"({"liste":null,"ic":null})", t));
    EXPECT_TRUE(t.liste.empty());
    EXPECT_EQ(t.ic.sayi, 0);
}

TEST(JsonOku, CozmeHatalari) {
    // Syntax errors give the offset of the offending byte, as in "{} x", where x is byte 3. Wrong
    // values for a field are reported just past the scalar, or just past the opening bracket of an
    // object or array. Invalid UTF-8 is reported at the closing quote of its text. Inputs that
    // contain a zero byte need an explicit length, because a std::string built from a plain
    // literal would stop there. An integer field refuses 1.0 and 1e3 although their values are
    // whole.
    const std::pair<std::string, const char*> durumlar[] = {
        {"", "json cozulemedi: bayt 0: bos girdi"},
        {" \n\t ", "json cozulemedi: bayt 4: bos girdi"},
        {"\xEF\xBB\xBF{}", "json cozulemedi: bayt 0: gecersiz deger"},
        {"{} x", "json cozulemedi: bayt 3: degerden sonra fazla girdi"},
        {"{}{}", "json cozulemedi: bayt 2: degerden sonra fazla girdi"},
        {std::string("{}\0x", 4), "json cozulemedi: bayt 2: degerden sonra fazla girdi"},
        {std::string("{\"ad\":\"a\0\"}", 11),
         "json cozulemedi: bayt 8: metinde kacissiz denetim karakteri"},
        {R"({"ad":"a)", "json cozulemedi: bayt 8: girdi erken bitti"},
        {R"({"ad":)", "json cozulemedi: bayt 6: girdi erken bitti"},
        {R"({"ad" "a"})", "json cozulemedi: bayt 6: nesnede ':' bekleniyordu"},
        {R"({"ad":"a",})", "json cozulemedi: bayt 10: nesnede uye adi bekleniyordu"},
        {R"({"ad":"a" "b"})", "json cozulemedi: bayt 10: nesnede ',' ya da '}' bekleniyordu"},
        {R"({"x":[1 2]})", "json cozulemedi: bayt 8: dizide ',' ya da ']' bekleniyordu"},
        {R"({"ad":tru})", "json cozulemedi: bayt 9: gecersiz deger"},
        {R"({"ad":"\x"})", "json cozulemedi: bayt 8: gecersiz kacis"},
        {R"({"ad":"\u12g4"})", "json cozulemedi: bayt 11: gecersiz \\u kacisi"},
        {"{\"ad\":\"\xff\"}", "json cozulemedi: bayt 8: gecersiz utf-8"},
        {"{\"\xc3\x28\":1}", "json cozulemedi: bayt 4: gecersiz utf-8"},
        {R"({"sayi":1e999})", "json cozulemedi: bayt 13: \"sayi\" alani 64 bitlik tamsayi olmali"},
        {R"({"x":1.})", "json cozulemedi: bayt 7: sayinin kesir kismi eksik"},
        {"[]", "json cozulemedi: bayt 1: kok deger nesne olmali"},
        {R"("x")", "json cozulemedi: bayt 3: kok deger nesne olmali"},
        {"1", "json cozulemedi: bayt 1: kok deger nesne olmali"},
        {R"({"ad":1})", "json cozulemedi: bayt 7: \"ad\" alani metin olmali"},
        {R"({"ad":{}})", "json cozulemedi: bayt 7: \"ad\" alani metin olmali"},
        {R"({"ad":[]})", "json cozulemedi: bayt 7: \"ad\" alani metin olmali"},
        {R"({"acik":"true"})", "json cozulemedi: bayt 14: \"acik\" alani true ya da false olmali"},
        {R"({"sayi":"1"})", "json cozulemedi: bayt 11: \"sayi\" alani tamsayi olmali"},
        {R"({"sayi":1.0})", "json cozulemedi: bayt 11: \"sayi\" alani 64 bitlik tamsayi olmali"},
        {R"({"sayi":1e3})", "json cozulemedi: bayt 11: \"sayi\" alani 64 bitlik tamsayi olmali"},
        {R"({"sayi":9223372036854775808})",
         "json cozulemedi: bayt 27: \"sayi\" alani 64 bitlik tamsayi olmali"},
        {R"({"sayi":-9223372036854775809})",
         "json cozulemedi: bayt 28: \"sayi\" alani 64 bitlik tamsayi olmali"},
        {R"({"veri":"AQ="})",
         "json cozulemedi: bayt 13: \"veri\" alani: gecersiz base64 verisi: bayt 0"},
        {R"({"veri":true})", "json cozulemedi: bayt 12: \"veri\" alani base64 metin olmali"},
    };
    for (const auto& [girdi, beklenen] : durumlar) {
        Kayit k;
        EXPECT_EQ(kayitCoz(girdi, k).metin(), beklenen) << girdi;
        Kayit p;
        // The offset counts from the start of the input and not from the latest piece, so feeding
        // single bytes must give the identical message.
        EXPECT_EQ(baytBaytCoz(girdi, p, JsonKipi::kati).metin(), beklenen) << girdi;
    }
}

// What a service reply may carry and still be read, and where the settings
// file's strict mode parts from it.
TEST(JsonOku, AkisKurallari) {
    struct Durum {
        std::string girdi;
        std::string ad;        // what both modes read, or the lenient one alone
        const char* katiHata;  // the strict mode's error; nullptr when it reads the same
    };
    const Durum durumlar[] = {
        {"{\"ad\":\"a\xff"
         "b\"}",
         "a\uFFFDb", "json cozulemedi: bayt 10: gecersiz utf-8"},
        {"{\"ad\":\"\xed\xa0\x80\xc3\"}", "\uFFFD\uFFFD\uFFFD\uFFFD",
         "json cozulemedi: bayt 11: gecersiz utf-8"},
        {"{\"a\xc3\x28\":1,\"ad\":\"x\"}", "x", "json cozulemedi: bayt 5: gecersiz utf-8"},
        {R"({"ad":"\ud800"})", "\uFFFD", nullptr},
        {R"({"ad":"j\udc00"})", "j\uFFFD", nullptr},
        {R"({"ad":"\ud800\u0041\udbff"})", "\uFFFDA\uFFFD", nullptr},
        {R"({"ad":"\ud800\ud83d\ude00x"})", "\uFFFD\U0001F600x", nullptr},
        {R"({"ad":"\udc00\ud800\n"})", "\uFFFD\uFFFD\n", nullptr},
        {R"({"x":1e400,"y":-0,"z":1.5e3,"w":[-1E-400,123456789012345678901234567890],"ad":"a"})",
         "a", nullptr},
        {R"({"ad":"a"} trailing)", "a", "json cozulemedi: bayt 11: degerden sonra fazla girdi"},
        {"{\"ad\":\"a\"}{\xff", "a", "json cozulemedi: bayt 10: degerden sonra fazla girdi"},
        {"{\"ad\":\"a\"}\n", "a", nullptr},
    };
    for (const auto& d : durumlar) {
        Kayit h;
        EXPECT_FALSE(kayitCoz(d.girdi, h, JsonKipi::hosgoren)) << d.girdi;
        EXPECT_EQ(h.ad, d.ad) << d.girdi;
        Kayit p;
        EXPECT_FALSE(baytBaytCoz(d.girdi, p, JsonKipi::hosgoren)) << d.girdi;
        EXPECT_EQ(p.ad, d.ad) << d.girdi;

        Kayit k;
        const Hata katiHata = kayitCoz(d.girdi, k);
        // A Hata without an error has an empty text, so a nullptr in the table is compared as "".
        EXPECT_EQ(katiHata.metin(), d.katiHata ? d.katiHata : "") << d.girdi;
        // After a strict error the contents of k are not part of what is promised here, so ad is
        // compared only on success.
        if (!katiHata) {
            EXPECT_EQ(k.ad, d.ad) << d.girdi;
        }
    }
}

TEST(JsonOku, IcYapilardakiHatalarYoluyla) {
    // The path names every level, with list indexes counted from zero: the second element's sayi
    // is liste[1].sayi. Offsets still count from the start of the whole text, so true, which fills
    // bytes 29 to 32, is reported at 33.
    const std::pair<std::string, const char*> durumlar[] = {
        {R"({"liste":[{"ad":"a"},{"sayi":true}]})",
         "json cozulemedi: bayt 33: \"liste[1].sayi\" alani tamsayi olmali"},
        {R"({"liste":[{},1]})", "json cozulemedi: bayt 14: \"liste[1]\" nesne olmali"},
        {R"({"liste":{}})", "json cozulemedi: bayt 10: \"liste\" alani nesne dizisi olmali"},
        {R"({"ic":{"veri":"@"}})",
         "json cozulemedi: bayt 17: \"ic.veri\" alani: gecersiz base64 verisi: bayt 0"},
        {R"({"ic":[]})", "json cozulemedi: bayt 7: \"ic\" alani nesne olmali"},
    };
    for (const auto& [girdi, beklenen] : durumlar) {
        Kutu k;
        EXPECT_EQ(kutuCoz(girdi, k).metin(), beklenen) << girdi;
    }
}

TEST(JsonOku, DerinIcIceYiginiTasirmaz) {
    // Deep enough that a reader which called itself once per level would be likely to run out of
    // stack. The nesting must therefore be tracked in memory that can grow.
    constexpr size_t derinlik = 100000;
    const std::string diziler = std::string(derinlik, '[') + std::string(derinlik, ']');
    const std::string nesneler = [] {
        std::string s;
        for (size_t i = 0; i < derinlik; ++i) s += "{\"a\":";
        return s + "1" + std::string(derinlik, '}');
    }();

    Kayit k;
    // The member after the deep value proves that the reader came back to the right level and did
    // not merely survive the nesting.
    EXPECT_FALSE(kayitCoz("{\"x\":" + diziler + ",\"ad\":\"sonra\"}", k));
    EXPECT_EQ(k.ad, "sonra");
    EXPECT_FALSE(kayitCoz("{\"x\":" + nesneler + "}", k));
    EXPECT_EQ(kayitCoz(diziler, k).metin(), "json cozulemedi: bayt 1: kok deger nesne olmali");
    // Unclosed: the error comes at the end without walking back up the nesting.
    EXPECT_EQ(kayitCoz("{\"x\":" + std::string(derinlik, '['), k).metin(),
              "json cozulemedi: bayt 100005: girdi erken bitti");
}

// The writer places commas and colons itself and keeps the order of the calls, here "b" before
// "a". Inside an object each value follows an anahtar call; inside an array values are written
// directly.
TEST(JsonYaz, SiktirVeVerilenSiradaYazar) {
    JsonYazar y;
    y.nesne([&] {
        y.anahtar("b").mantiksal(true);
        y.anahtar("a").metin("x");
        y.anahtar("liste").dizi([&] {
            // All the nested lambdas write through the same y, so a call lands in whichever object
            // or array is open at that moment.
            y.nesne([&] { y.anahtar("ad").metin("p"); });
            y.nesne([] {});
            y.mantiksal(false);
        });
        y.anahtar("bos").dizi([] {});
    });
    EXPECT_EQ(y.cikti(), R"({"b":true,"a":"x","liste":[{"ad":"p"},{},false],"bos":[]})");
}

TEST(JsonYaz, TamsayiVeHazirDeger) {
    JsonYazar y;
    y.nesne([&] {
        y.anahtar("en kucuk").tamsayi(INT64_MIN);
        y.anahtar("liste").dizi([&] {
            y.tamsayi(0);
            // ham copies its text into the output unchanged, so 1.5e3 keeps its spelling. The
            // writer still adds the separators around it.
            y.ham("1.5e3");
            y.ham("null");
        });
        y.anahtar("ham").ham(R"({"a":[1]})");
    });
    EXPECT_EQ(y.cikti(),
              R"({"en kucuk":-9223372036854775808,"liste":[0,1.5e3,null],"ham":{"a":[1]}})");

    // The true argument selects the indented form: two spaces per level, one member or element per
    // line and a space after the colon.
    JsonYazar g(true);
    g.nesne([&] {
        g.anahtar("n").tamsayi(42);
        g.anahtar("d").dizi([&] { g.ham("-0"); });
    });
    EXPECT_EQ(g.cikti(),
              "{\n"
              "  \"n\": 42,\n"
              "  \"d\": [\n"
              "    -0\n"
              "  ]\n"
              "}");
}

TEST(JsonYaz, Kacislar) {
    const std::pair<std::string, const char*> durumlar[] = {
        {"a\"b\\c/d", R"("a\"b\\c/d")"},
        {"<a href=\"x\">&amp;</a>", R"("\u003ca href=\"x\"\u003e\u0026amp;\u003c/a\u003e")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {std::string("\0\x01\x1f\x7f", 4), "\"\\u0000\\u0001\\u001f\x7f\""},
        {"\u2028\u2029\u2027", "\"\\u2028\\u2029\u2027\""},
        {"fi\xff\xfe"
         "s\xe2\x82",
         R"("fi\ufffd\ufffds\ufffd\ufffd")"},
        {"\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},
        {"Termal fiş \xf0\x9f\x96\xa8", "\"Termal fiş \xf0\x9f\x96\xa8\""},
        {"", R"("")"},
    };
    for (const auto& [girdi, beklenen] : durumlar) {
        JsonYazar y;
        y.metin(girdi);
        EXPECT_EQ(y.cikti(), beklenen) << girdi;
    }
}

TEST(JsonYaz, GirintiliBicim) {
    JsonYazar y(true);
    y.nesne([&] {
        y.anahtar("sunucu").metin("https://ornek.test/");
        y.anahtar("belirtec").metin("a<b");
        y.anahtar("ajanId").metin("");
    });
    EXPECT_EQ(y.cikti(),
              "{\n"
              "  \"sunucu\": \"https://ornek.test/\",\n"
              "  \"belirtec\": \"a\\u003cb\",\n"
              "  \"ajanId\": \"\"\n"
              "}");

    // Empty arrays and objects stay on one line as [] and {} even in the indented form, at any
    // depth.
    JsonYazar ic(true);
    ic.nesne([&] {
        ic.anahtar("d").dizi([&] {
            ic.metin("x");
            ic.nesne([] {});
        });
        ic.anahtar("bos").dizi([] {});
    });
    EXPECT_EQ(ic.cikti(),
              "{\n"
              "  \"d\": [\n"
              "    \"x\",\n"
              "    {}\n"
              "  ],\n"
              "  \"bos\": []\n"
              "}");
}

TEST(JsonYaz, YazilaniGeriOkur) {
    // Combines a quote, a backslash, the letters escaped for HTML, U+2028, control characters and
    // a letter outside ASCII, so that escapes the writer chooses must be undone by the reader.
    const std::string zor = std::string("a\"\\<>&\u2028\n\x01") + "ş";
    JsonYazar y;
    y.nesne([&] {
        y.anahtar("ad").metin(zor);
        y.anahtar("acik").mantiksal(true);
    });
    Kayit k;
    ASSERT_FALSE(kayitCoz(y.cikti(), k));
    EXPECT_EQ(k.ad, zor);
    // acik is false by default, so true can only come from the text that was read.
    EXPECT_TRUE(k.acik);
}

}  // namespace
}  // namespace zentrik
