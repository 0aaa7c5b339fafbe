#include "temel/json_sozcuk.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
