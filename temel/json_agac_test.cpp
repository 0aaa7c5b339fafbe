/*
 * Checks the JSON tree in three passes: looking members and items up by chained indexing, writing
 * a tree back out, and refusing text that breaks the strict rules. Lookups and the name limit go
 * through the local helper, which reports a failed parse itself. The error cases call the parser
 * directly, since there the failure is the expected result, and compare the whole message with its
 * byte offset.
 */
#include "temel/json_agac.hpp"

#include <gtest/gtest.h>

namespace zentrik {
namespace {

// A parse failure is recorded with the text and its error, and an empty value is returned, so the
// calling test carries on instead of reading a missing result.
JsonDeger coz(std::string_view metin) {
    Sonuc<JsonDeger> d = JsonDeger::coz(metin);
    EXPECT_TRUE(d.has_value()) << metin << ": " << d.error().metin();
    return d ? std::move(*d) : JsonDeger();
}

TEST(JsonAgaci, UyelerHarfBuyuklugunuGozetmedenVeZincirleBulunur) {
    const JsonDeger d = coz(R"({"Isler":[{"ID":"is-1","teslimSayisi":2,
        "basildi":false,"x":null}]})");
    EXPECT_EQ(d.tur(), JsonTuru::nesne);
    ASSERT_EQ(d["ISLER"].ogeler().size(), 1u);
    const JsonDeger& is = d["isler"][0];
    EXPECT_EQ(is["id"].metin(), "is-1");
    EXPECT_EQ(is["teslimSayisi"].tamsayi(), 2);
    EXPECT_EQ(is["basildi"].mantiksal(), false);
    // An explicit null and a missing member both report bos, so tur() alone cannot tell them
    // apart.
    EXPECT_EQ(is["x"].tur(), JsonTuru::bos);

    // What is not there, or not of the type asked for, is empty all along the chain.
    EXPECT_EQ(d["yok"]["id"][0].tur(), JsonTuru::bos);
    EXPECT_EQ(d["isler"][1]["id"].metin(), std::nullopt);
    EXPECT_EQ(d[0].tur(), JsonTuru::bos);
    EXPECT_EQ(d["isler"]["id"].tur(), JsonTuru::bos);
    EXPECT_EQ(is["id"].tamsayi(), std::nullopt);
    EXPECT_EQ(is["teslimSayisi"].metin(), std::nullopt);
    EXPECT_EQ(is["basildi"].metin(), std::nullopt);
    // Being whole in value is not enough: the fraction in 1.0 rules it out. The next text is one
    // above INT64_MAX, the last is exactly INT64_MIN.
    EXPECT_EQ(coz("1.0").tamsayi(), std::nullopt);
    EXPECT_EQ(coz("9223372036854775808").tamsayi(), std::nullopt);
    EXPECT_EQ(coz("-9223372036854775808").tamsayi(), INT64_MIN);
}

TEST(JsonAgaci, OkunduguGibiYazilir) {
    const std::string metin =
        R"({"a":[1.5e3,-0,null,true,{},[]],"B":{"ic":"x<\"y\"\u0131"},"c":"son"})";
    const JsonDeger d = coz(metin);

    JsonYazar sik;
    d.yaz(sik);
    EXPECT_EQ(sik.cikti(),
              R"({"a":[1.5e3,-0,null,true,{},[]],"B":{"ic":"x\u003c\"y\"ı"},"c":"son"})");

    JsonYazar girintili(true);
    d.yaz(girintili);
    EXPECT_EQ(girintili.cikti(),
              "{\n"
              "  \"a\": [\n"
              "    1.5e3,\n"
              "    -0,\n"
              "    null,\n"
              "    true,\n"
              "    {},\n"
              "    []\n"
              "  ],\n"
              "  \"B\": {\n"
              "    \"ic\": \"x\\u003c\\\"y\\\"ı\"\n"
              "  },\n"
              "  \"c\": \"son\"\n"
              "}");
}

TEST(JsonAgaci, KatiKurallarlaOkunur) {
    // Offsets count from zero. In the third case the bad byte is at 2, but the error names the
    // closing quote at 3. The name of 4097 bytes is refused by the reader above the lexer, so its
    // offset is just past the closing quote: 2 + 4097 + 1 = 4100.
    const std::pair<std::string, std::string> durumlar[] = {
        {"", "json cozulemedi: bayt 0: bos girdi"},
        {R"({"a":1} x)", "json cozulemedi: bayt 8: degerden sonra fazla girdi"},
        {"[\"\xff\"]", "json cozulemedi: bayt 3: gecersiz utf-8"},
        {R"({"a":[1,]})", "json cozulemedi: bayt 8: gecersiz deger"},
        {R"({"a":{"b":)", "json cozulemedi: bayt 10: girdi erken bitti"},
        {"{\"" + std::string(kJsonAnahtarSiniri + 1, 'k') + "\":1}",
         "json cozulemedi: bayt 4100: uye adi cok uzun"},
    };
    for (const auto& [girdi, beklenen] : durumlar) {
        const Sonuc<JsonDeger> d = JsonDeger::coz(girdi);
        ASSERT_FALSE(d.has_value()) << girdi;
        EXPECT_EQ(d.error().metin(), beklenen) << girdi;
    }
    // The longest name that is kept whole.
    const std::string ad(kJsonAnahtarSiniri, 'k');
    EXPECT_EQ(coz("{\"" + ad + "\":7}")[ad].tamsayi(), 7);
}

}  // namespace
}  // namespace zentrik
