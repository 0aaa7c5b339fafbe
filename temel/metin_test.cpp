/*
 * Checks the text helpers mostly by tables of input and expected output. Encoders and decoders are
 * also run against each other, where a round trip must give back the same bytes or units. The
 * cases favour the edges: range limits, cut and overlong sequences, embedded zero bytes, and which
 * of two errors is told first.
 */
#include "temel/metin.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>

namespace zentrik {
namespace {

using namespace std::chrono_literals;

TEST(Metin, SureKisaBiciminde) {
    // Covers zero, each unit from nanoseconds to hours, and a minus sign. 3600s shows that zero
    // units below the largest are kept, 1204ms that trailing zeros of a fraction are not.
    const std::pair<Sure, const char*> durumlar[] = {
        {0s, "0s"},         {1s, "1s"},
        {30s, "30s"},       {87ms, "87ms"},
        {1204ms, "1.204s"}, {90s, "1m30s"},
        {3600s, "1h0m0s"},  {1500us, "1.5ms"},
        {12ns, "12ns"},     {2500ns, "2.5\u00b5s"},
        {-2s, "-2s"},       {16s, "16s"},
    };
    for (const auto& [sure, beklenen] : durumlar) EXPECT_EQ(sureMetni(sure), beklenen);
}

TEST(Metin, Tirnaklama) {
    // The inputs are std::string because one holds a zero byte, where a C string would end. The
    // \xff and the a are separate literals, since a hex escape takes in every hex digit that
    // follows it.
    const std::pair<std::string, const char*> durumlar[] = {
        {"ham", "\"ham\""},
        {" HAM", "\" HAM\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"\n\t\r", "\"\\n\\t\\r\""},
        {std::string("\0\x7f", 2), "\"\\x00\\x7f\""},
        {"\xff"
         "a",
         "\"\\xffa\""},
        {"Termal fiş", "\"Termal fiş\""},
        {"\u00a0", "\"\\u00a0\""},
        {"", "\"\""},
    };
    for (const auto& [girdi, beklenen] : durumlar) EXPECT_EQ(tirnakla(girdi), beklenen) << girdi;
}

TEST(Metin, KacislamaSatirKirmazTirnakVeTersEgikCizgiyiBirakir) {
    // The count 6 covers the zero byte, ESC, the characters [2J and DEL. ESC must come out as the
    // text \x1b, so that a terminal sees no command.
    const std::pair<std::string, const char*> durumlar[] = {
        {"x\n2026/01/01 00:00:00 sahte", "x\\n2026/01/01 00:00:00 sahte"},
        {"a\nb\r\tc", "a\\nb\\r\\tc"},
        {std::string("\0\x1b[2J\x7f", 6), "\\x00\\x1b[2J\\x7f"},
        {"kod \"x\" a\\b", "kod \"x\" a\\b"},
        {"\xff\u2028Termal fiş", "\\xff\\u2028Termal fiş"},
    };
    for (const auto& [girdi, beklenen] : durumlar) EXPECT_EQ(kacisla(girdi), beklenen) << girdi;
}

TEST(Metin, Base64Kati) {
    EXPECT_EQ(base64Coz("AQ==").value(), std::string("\x01", 1));
    EXPECT_EQ(base64Coz("aGVsbG8=").value(), "hello");
    EXPECT_EQ(base64Coz("").value(), "");
    // AQ, AQ=, aGVsbG8 and the text with a line break fail by length. The others have whole groups
    // and fail inside: set spare bits, padding too early, padding before the last group, or
    // characters outside the alphabet.
    for (const char* bozuk :
         {"AQ", "AR==", "AQ=", "A===", "aGVs\nbG8=", "aGVsbG8", "a=Q=", "AQ==AQ==", "@@@@"}) {
        EXPECT_FALSE(base64Coz(bozuk).has_value()) << bozuk;
    }
    // R stands for 17, binary 010001; its low four bits are spare here and must be zero.
    EXPECT_EQ(base64Coz("AR==").error().metin(), "gecersiz base64 verisi: bayt 1");
    const std::string hepsi = [] {
        std::string s;
        for (int k = 0; k < 256; ++k) s += static_cast<char>(k);
        return s;
    }();
    // Lengths 0 to 3 leave each possible remainder of a division by 3, and 256 takes every byte
    // value through both directions.
    for (size_t n : {0u, 1u, 2u, 3u, 256u}) {
        const std::string parca = hepsi.substr(0, n);
        EXPECT_EQ(base64Coz(base64Kodla(parca)).value(), parca);
    }
}

TEST(Metin, Utf8VeUtf16) {
    EXPECT_TRUE(utf8Gecerli("İıŞşĞğÇçÖöÜüÂâÎîÛû"));
    // In order: an overlong zero, a surrogate, a value above U+10FFFF, a cut sequence and a
    // continuation byte without a lead.
    for (const char* bozuk : {"\xc0\x80", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe2\x82", "\x80"}) {
        EXPECT_FALSE(utf8Gecerli(bozuk)) << bozuk;
    }
    EXPECT_EQ(utf8Onar("a\xffz"), "a\uFFFDz");
    EXPECT_EQ(utf16ya("aİ😀"), u"aİ😀");
    EXPECT_EQ(utf16ya("\xed\xa0\x80"), std::u16string(1, u'\xD800'));
    EXPECT_EQ(utf16ya("\xff"), u"\uFFFD");
    EXPECT_EQ(utf8e(u"aİ😀"), "aİ😀");
    // A lone surrogate keeps its code point both ways.
    EXPECT_EQ(utf8e(std::u16string(1, u'\xDC00')), "\xed\xb0\x80");
    // A high unit before another high one, a high one before a letter and a low one at the end:
    // none of them forms a pair.
    const std::u16string yalniz = u"\xDBFF\xDBFFx\xDC00";
    EXPECT_EQ(utf16ya(utf8e(yalniz)), yalniz);
}

TEST(Metin, Utf8DiziUzunlugu) {
    // The first and last byte of each class.
    const std::pair<unsigned char, size_t> durumlar[] = {
        {0x00, 1}, {0x7F, 1}, {0x80, 0}, {0xBF, 0}, {0xC0, 2}, {0xDF, 2},
        {0xE0, 3}, {0xEF, 3}, {0xF0, 4}, {0xF7, 4}, {0xF8, 0}, {0xFF, 0},
    };
    for (const auto& [bayt, uzunluk] : durumlar) {
        EXPECT_EQ(utf8DiziUzunlugu(bayt), uzunluk) << int{bayt};
        EXPECT_EQ(utf8DevamBayti(bayt), bayt >= 0x80 && bayt <= 0xBF) << int{bayt};
    }
}

TEST(Metin, AsciiHarfDuyarsizEsitlik) {
    // In the last row the bytes B0 and 90 differ by 0x20, as the two cases of an ASCII letter do,
    // and must still compare unequal.
    const std::tuple<const char*, const char*, bool> durumlar[] = {
        {"ajanBelirteci", "AJANBELIRTECI", true},
        {"Bearer ", "bearer ", true},
        {"tur", "TuR", true},
        {"tur", "turu", false},
        {"", "", true},
        {"@[`{", "@[`{", true},
        // Only ASCII letters fold: '@' and '`' are not 'A' and 'a' off by 32.
        {"@", "`", false},
        {"[", "{", false},
        {"ı", "I", false},
        {"\xc4\xb0", "\xc4\x90", false},
    };
    for (const auto& [a, b, esit] : durumlar) {
        EXPECT_EQ(asciiHarfDuyarsizEsit(a, b), esit) << a << " " << b;
    }
}

TEST(Metin, HexRakamlari) {
    std::string s;
    hexEkle(s, 0xAB, 2);
    hexEkle(s, 0x2F, 2, HexHarfi::buyuk);
    hexEkle(s, 0xD83D, 4);
    // Asks for more digits than the value needs, which gives the leading zeros of 005.
    hexEkle(s, 0x5, 3);
    EXPECT_EQ(s, "ab2Fd83d005");
    for (int k = 0; k < 16; ++k) {
        std::string kucuk, buyuk;
        hexEkle(kucuk, static_cast<uint32_t>(k), 1);
        hexEkle(buyuk, static_cast<uint32_t>(k), 1, HexHarfi::buyuk);
        EXPECT_EQ(hexDegeri(kucuk[0]), k);
        EXPECT_EQ(hexDegeri(buyuk[0]), k);
    }
    // The first six characters sit directly beside the accepted ranges.
    for (const char c : {'g', 'G', '/', ':', '@', '`', ' ', '\0'}) EXPECT_EQ(hexDegeri(c), -1) << c;
}

TEST(Metin, TamsayiOkuma) {
    struct Durum {
        const char* metin;
        int taban;
        int64_t deger;
        // Null where deger is expected, otherwise the sentinel that the error must equal.
        const Hata* hata;
    };
    // Both ends of the int64_t range appear with their first neighbour beyond. The bytes \xd9\xa9
    // are U+0669, a decimal digit in Unicode but not an ASCII one.
    const Durum durumlar[] = {
        {"9100", 10, 9100, nullptr},
        {"+09100", 10, 9100, nullptr},
        {"-0", 10, 0, nullptr},
        {"0000000000000000000000065535", 10, 65535, nullptr},
        {"9223372036854775807", 10, INT64_MAX, nullptr},
        {"-9223372036854775808", 10, INT64_MIN, nullptr},
        {"9223372036854775808", 10, 0, &errSayiAraligi},
        {"-9223372036854775809", 10, 0, &errSayiAraligi},
        // An overflow is told before a bad digit that follows it.
        {"99999999999999999999x", 10, 0, &errSayiAraligi},
        {"", 10, 0, &errSayiGecersiz},
        {"+", 10, 0, &errSayiGecersiz},
        {"++1", 10, 0, &errSayiGecersiz},
        {" 1", 10, 0, &errSayiGecersiz},
        {"91 00", 10, 0, &errSayiGecersiz},
        {"0x10", 10, 0, &errSayiGecersiz},
        {"\xd9\xa9", 10, 0, &errSayiGecersiz},
        {"ff", 16, 255, nullptr},
        // Base 0 reads the prefix.
        {"0x1F", 0, 31, nullptr},
        {"-0o17", 0, -15, nullptr},
        {"0b101", 0, 5, nullptr},
        {"017", 0, 15, nullptr},
        {"0", 0, 0, nullptr},
        {"0x", 0, 0, &errSayiGecersiz},
        {"09", 0, 0, &errSayiGecersiz},
        {"0b2", 0, 0, &errSayiGecersiz},
        {"0x8000000000000000", 0, 0, &errSayiAraligi},
    };
    for (const Durum& d : durumlar) {
        const Sonuc<int64_t> n = tamsayiOku(d.metin, d.taban);
        if (d.hata == nullptr) {
            // No row expects -1, so a failed read cannot pass for a match.
            EXPECT_EQ(n.value_or(-1), d.deger) << d.metin;
        } else {
            ASSERT_FALSE(n.has_value()) << d.metin;
            EXPECT_EQ(n.error(), *d.hata) << d.metin;
        }
    }
}

TEST(Metin, KirpmaUnicodeBosluklari) {
    EXPECT_EQ(kirp(" \t yazici 1 \r\n"), "yazici 1");
    EXPECT_EQ(kirp("\u00a0\u3000x\u2028"), "x");
    EXPECT_EQ(kirp("   "), "");
    // The last byte, 9F, is a continuation byte; kirp must step back to C5 and judge the code
    // point whole.
    EXPECT_EQ(kirp("ş"), "ş");
}

}  // namespace
}  // namespace zentrik
