#include "temel/metin.hpp"

#include <gtest/gtest.h>

namespace zentrik {
namespace {

using namespace std::chrono_literals;

TEST(Metin, SureKisaBiciminde) {
    const std::pair<Sure, const char*> durumlar[] = {
        {0s, "0s"},         {1s, "1s"},          {30s, "30s"},        {87ms, "87ms"},
        {1204ms, "1.204s"}, {90s, "1m30s"},      {3600s, "1h0m0s"},   {1500us, "1.5ms"},
        {12ns, "12ns"},     {2500ns, "2.5\u00b5s"}, {-2s, "-2s"},     {16s, "16s"},
    };
    for (const auto& [sure, beklenen] : durumlar) EXPECT_EQ(sureMetni(sure), beklenen);
}

TEST(Metin, Tirnaklama) {
    const std::pair<std::string, const char*> durumlar[] = {
        {"ham", "\"ham\""},
        {" HAM", "\" HAM\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"\n\t\r", "\"\\n\\t\\r\""},
        {std::string("\0\x7f", 2), "\"\\x00\\x7f\""},
        {"\xff" "a", "\"\\xffa\""},
        {"Termal fiş", "\"Termal fiş\""},
        {"\u00a0", "\"\\u00a0\""},
        {"", "\"\""},
    };
    for (const auto& [girdi, beklenen] : durumlar) EXPECT_EQ(tirnakla(girdi), beklenen) << girdi;
}

TEST(Metin, Base64Kati) {
    EXPECT_EQ(base64Coz("AQ==").value(), std::string("\x01", 1));
    EXPECT_EQ(base64Coz("aGVsbG8=").value(), "hello");
    EXPECT_EQ(base64Coz("").value(), "");
    for (const char* bozuk : {"AQ", "AR==", "AQ=", "A===", "aGVs\nbG8=", "aGVsbG8", "a=Q=", "AQ==AQ==", "@@@@"}) {
        EXPECT_FALSE(base64Coz(bozuk).has_value()) << bozuk;
    }
    EXPECT_EQ(base64Coz("AR==").error().metin(), "gecersiz base64 verisi: bayt 1");
    const std::string hepsi = [] {
        std::string s;
        for (int k = 0; k < 256; ++k) s += static_cast<char>(k);
        return s;
    }();
    for (size_t n : {0u, 1u, 2u, 3u, 256u}) {
        const std::string parca = hepsi.substr(0, n);
        EXPECT_EQ(base64Coz(base64Kodla(parca)).value(), parca);
    }
}

TEST(Metin, Utf8VeUtf16) {
    EXPECT_TRUE(utf8Gecerli("İıŞşĞğÇçÖöÜüÂâÎîÛû"));
    for (const char* bozuk : {"\xc0\x80", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe2\x82", "\x80"}) {
        EXPECT_FALSE(utf8Gecerli(bozuk)) << bozuk;
    }
    EXPECT_EQ(utf8Onar("a\xffz"), "a\uFFFDz");
    EXPECT_EQ(utf16ya("aİ😀"), u"aİ😀");
    EXPECT_EQ(utf16ya("\xed\xa0\x80"), std::u16string(1, u'\xD800'));
    EXPECT_EQ(utf16ya("\xff"), u"\uFFFD");
    EXPECT_EQ(utf8e(u"aİ😀"), "aİ😀");
    EXPECT_EQ(utf8e(std::u16string(1, u'\xDC00')), "\uFFFD");
}

TEST(Metin, KirpmaUnicodeBosluklari) {
    EXPECT_EQ(kirp(" \t yazici 1 \r\n"), "yazici 1");
    EXPECT_EQ(kirp("\u00a0\u3000x\u2028"), "x");
    EXPECT_EQ(kirp("   "), "");
    EXPECT_EQ(kirp("ş"), "ş");
}

}  // namespace
}  // namespace zentrik
