#include "temel/json_sozcuk.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "temel/json.hpp"
#include "temel/json_agac.hpp"

// The largest single allocation a thread makes while it counts: a string
// held whole shows here as one block as long as itself.
namespace {
thread_local bool ayirmaSayiliyor = false;
thread_local size_t enBuyukAyirma = 0;
}  // namespace

void* operator new(size_t n) {
    if (ayirmaSayiliyor) enBuyukAyirma = std::max(enBuyukAyirma, n);
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
// GCC takes these for a free of what new returned, which they are meant to be.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace zentrik {
namespace {

// Writes every token as one line: its kind, its span in the input and what
// was kept of it.
class Kaydedici final : public JsonDinleyici {
  public:
    explicit Kaydedici(size_t sinir) : sinir_(sinir) {}
    JsonSozcukleyici* s = nullptr;
    std::vector<std::string> satirlar;

    Hata nesneBasi() override { return yaz("{"); }
    Hata nesneSonu() override { return yaz("}"); }
    Hata diziBasi() override { return yaz("["); }
    Hata diziSonu() override { return yaz("]"); }
    Hata anahtar(const JsonMetni& m) override { return yaz("anahtar", m); }
    Hata metin(const JsonMetni& m) override { return yaz("metin", m); }
    Hata sayi(const JsonMetni& m) override { return yaz("sayi", m); }
    Hata mantiksal(bool b) override { return yaz(b ? "true" : "false"); }
    Hata bos() override { return yaz("null"); }
    size_t degerSiniri() override { return sinir_; }

  private:
    Hata yaz(const std::string& tur, const JsonMetni& m) {
        return yaz(tur + " " + std::string(m.deger) + " boy " + std::to_string(m.boy) +
                   (m.kesik ? " kesik" : ""));
    }
    Hata yaz(const std::string& satir) {
        satirlar.push_back(std::to_string(s->tokenBasi()) + "-" + std::to_string(s->konum()) + " " +
                           satir);
        return {};
    }
    size_t sinir_;
};

std::vector<std::string> sozcukler(std::string_view girdi, size_t sinir, size_t parcaBoyu) {
    Kaydedici k(sinir);
    JsonSozcukleyici s(k, JsonKipi::kati);
    k.s = &s;
    for (size_t i = 0; i < girdi.size(); i += parcaBoyu) {
        EXPECT_FALSE(s.besle(girdi.substr(i, parcaBoyu))) << girdi;
    }
    EXPECT_FALSE(s.bitir()) << girdi;
    return k.satirlar;
}

TEST(JsonSozcuk, SozcuklerKonumlariVeSinir) {
    const std::string girdi = R"( {"ad" : "abc\ndef", "x":[-1.5e+3, true,null,{}],"bos":""} )";
    const std::vector<std::string> beklenen = {
        "1-2 {",
        "2-6 anahtar ad boy 2",
        "9-19 metin abc boy 7 kesik",
        "21-24 anahtar x boy 1",
        "25-26 [",
        "26-33 sayi -1. boy 7 kesik",
        "35-39 true",
        "40-44 null",
        "45-46 {",
        "46-47 }",
        "47-48 ]",
        "49-54 anahtar bos boy 3",
        "55-57 metin  boy 0",
        "57-58 }",
    };
    // Whatever pieces the input comes in, the tokens are the same.
    for (const size_t parca : {girdi.size(), size_t{1}, size_t{3}}) {
        EXPECT_EQ(sozcukler(girdi, 3, parca), beklenen) << parca;
    }
}

TEST(JsonSozcuk, HosgorenIlkDegerdenSonrasiniOkumaz) {
    Kaydedici k(SIZE_MAX);
    JsonSozcukleyici s(k, JsonKipi::hosgoren);
    k.s = &s;
    EXPECT_FALSE(s.besle("[1] \xff"));
    EXPECT_FALSE(s.besle("{\"x"));
    EXPECT_FALSE(s.bitir());
    EXPECT_EQ(k.satirlar, (std::vector<std::string>{"0-1 [", "1-2 sayi 1 boy 1", "2-3 ]"}));
}

TEST(JsonSozcuk, DinleyicininHatasiKonumuylaDurdurur) {
    class Reddeden final : public JsonDinleyici {
      public:
        Hata nesneBasi() override { return {}; }
        Hata nesneSonu() override { return {}; }
        Hata diziBasi() override { return {}; }
        Hata diziSonu() override { return {}; }
        Hata anahtar(const JsonMetni&) override { return {}; }
        Hata metin(const JsonMetni&) override { return {}; }
        Hata sayi(const JsonMetni&) override { return neden; }
        Hata mantiksal(bool) override { return {}; }
        Hata bos() override { return {}; }
        Hata neden{"olmaz"};
    };
    Reddeden r;
    JsonSozcukleyici s(r, JsonKipi::kati);
    const Hata h = s.besle(R"({"a":"b","c":12,"d":1})");
    EXPECT_EQ(h.metin(), "json cozulemedi: bayt 15: olmaz");
    EXPECT_TRUE(h.iceriyor(r.neden));
    EXPECT_EQ(s.besle("}").metin(), h.metin());
    EXPECT_EQ(s.bitir().metin(), h.metin());
}

// Pieces of `girdi`: the first `kesim` bytes, then the rest `parca` at a time.
Hata parcaParcaBesle(JsonSozcukleyici& s, std::string_view girdi, size_t kesim, size_t parca) {
    DENE(s.besle(girdi.substr(0, kesim)));
    for (size_t i = kesim; i < girdi.size(); i += parca) DENE(s.besle(girdi.substr(i, parca)));
    return s.bitir();
}

TEST(JsonSozcuk, KatiUzunMetniTutmadanDenetler) {
    std::string cc;
    for (int i = 0; i < 4 * 1024 * 1024; ++i) cc += "\xc3\xa7";  // 8 MiB of "ç"
    const std::string girdi = "[\"" + cc + "\"]";
    Kaydedici k(6);
    JsonSozcukleyici s(k, JsonKipi::kati);
    k.s = &s;
    ayirmaSayiliyor = true;
    enBuyukAyirma = 0;
    // An odd piece size cuts many a "ç" in two.
    const Hata h = parcaParcaBesle(s, girdi, 0, 65537);
    ayirmaSayiliyor = false;
    EXPECT_FALSE(h) << h.metin();
    EXPECT_LT(enBuyukAyirma, 4096u);
    ASSERT_EQ(k.satirlar.size(), 3u);
    EXPECT_EQ(k.satirlar[1], "1-8388611 metin \xc3\xa7\xc3\xa7\xc3\xa7 boy 8388608 kesik");
}

// Wherever the pieces cut it, invalid UTF-8 gives the error it gives whole:
// at the end of the run of plain bytes it is in.
TEST(JsonSozcuk, KatiGecersizUtf8ParcalarArasindaDaYakalanir) {
    const struct {
        std::string girdi;
        std::string hata;
    } durumlar[] = {
        {"[\"\xc3(x\"]", "json cozulemedi: bayt 5: gecersiz utf-8"},
        {"[\"ab\xe2\x82\"]", "json cozulemedi: bayt 6: gecersiz utf-8"},
        {"[\"\xe2\x82\\n\"]", "json cozulemedi: bayt 4: gecersiz utf-8"},
        {"[\"\xed\xa0\x80\"]", "json cozulemedi: bayt 5: gecersiz utf-8"},
        {"[\"\xc0\xaf\"]", "json cozulemedi: bayt 4: gecersiz utf-8"},
        {"[\"a\xf4\x90\x80\x80\"]", "json cozulemedi: bayt 7: gecersiz utf-8"},
        {"[\"\xf0\x9f\x96\xa8\\n\xa8\"]", "json cozulemedi: bayt 9: gecersiz utf-8"},
        {"[\"\xf0\x9f\x96\xa8\xc3\xa7\"]", ""},
    };
    for (const auto& d : durumlar) {
        for (size_t kesim = 0; kesim <= d.girdi.size(); ++kesim) {
            for (const size_t parca : {size_t{1}, d.girdi.size()}) {
                Kaydedici k(SIZE_MAX);
                JsonSozcukleyici s(k, JsonKipi::kati);
                k.s = &s;
                EXPECT_EQ(parcaParcaBesle(s, d.girdi, kesim, parca).metin(), d.hata)
                    << d.girdi << " " << kesim << " " << parca;
            }
        }
    }
}

// One rule for a repeated member name, kept by every reader: a record takes
// the later value in either mode, the tree refuses the repeat.
TEST(JsonSozcuk, YinelenenUyeOkuyucularaGore) {
    const struct {
        std::string girdi;
        std::string kayit;  // the record's "ad"
        std::string agac;   // the tree's error, or its "ad" when it has none
    } durumlar[] = {
        {R"({"ad":"a","ad":"b"})", "b", R"(json cozulemedi: bayt 14: uye adi yineleniyor: "ad")"},
        {R"({"ad":"a","AD":"b"})", "b", R"(json cozulemedi: bayt 14: uye adi yineleniyor: "AD")"},
        {R"({"ad":"a","ad":null})", "", R"(json cozulemedi: bayt 14: uye adi yineleniyor: "ad")"},
        {R"({"ad":"a","x":{"ad":"b","aD":1}})", "a",
         R"(json cozulemedi: bayt 28: uye adi yineleniyor: "aD")"},
        {R"({"x":{"ad":"b"},"ad":"a","y":[{"ad":1},{"ad":2}]})", "a", "a"},
    };
    for (const auto& d : durumlar) {
        for (const JsonKipi kip : {JsonKipi::kati, JsonKipi::hosgoren}) {
            std::string ad = "once";
            const Hata h = jsonCoz(d.girdi, kip, [&](JsonAlanlar& f) { f.metin("ad", ad); });
            EXPECT_FALSE(h) << d.girdi << ": " << h.metin();
            EXPECT_EQ(ad, d.kayit) << d.girdi;
        }
        const Sonuc<JsonDeger> agac = JsonDeger::coz(d.girdi);
        EXPECT_EQ(agac ? agac.value()["ad"].metin().value_or("") : agac.error().metin(), d.agac)
            << d.girdi;
    }
}

TEST(JsonSozcuk, Tamsayi) {
    EXPECT_EQ(jsonTamsayisi("0"), 0);
    EXPECT_EQ(jsonTamsayisi("-0"), 0);
    EXPECT_EQ(jsonTamsayisi("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(jsonTamsayisi("9223372036854775807"), INT64_MAX);
    for (const char* s :
         {"", "-", "01", "+1", "1.0", "1e3", "9223372036854775808", " 1", "1 ", "\"1\"", "0x1"}) {
        EXPECT_EQ(jsonTamsayisi(s), std::nullopt) << s;
    }
}

}  // namespace
}  // namespace zentrik
