/*
 * Checks the option parser from the outside: the values it stores, the arguments it leaves over
 * and the exact text it prints. Most cases build a fresh Kume, whose five options cover the three
 * types with zero and non-zero defaults, then parse one argument list and compare. An Hata that
 * converts to false means success, so EXPECT_FALSE around ayristir expects a parse without error.
 * Table cases make a new Kume per row, because values, given marks and printed text would
 * otherwise carry over.
 */
#include "temel/bayrak.hpp"

#include <gtest/gtest.h>

#include "testler/bellek_akis.hpp"

namespace zentrik {
namespace {

// Sorted by name, unlike the order of definition in Kume. A default is shown for ad and bekle
// alone, as the others start at their type's zero value, and the boolean has no type word.
constexpr const char* kKullanim =
    "Usage of deneme:\n"
    "  -ad string\n"
    "    \tAd (default \"yok\")\n"
    "  -bekle int\n"
    "    \tBekleme (default 25)\n"
    "  -kod string\n"
    "    \tKod\n"
    "  -sayi int\n"
    "    \tSayi\n"
    "  -sessiz\n"
    "    \tSessiz\n";

// One option set with its targets and captured output. cikti is declared before k because k is
// built with a reference to it, and the options point at this object's own members, so a copy
// would still write into the original.
struct Kume {
    test::BellekYazar cikti;
    BayrakKumesi k{"deneme", cikti};
    std::string kod, ad;
    bool sessiz = false;
    int64_t bekle = 0, sayi = 0;

    Kume() {
        k.metin(&kod, "kod", "", "Kod");
        k.mantiksal(&sessiz, "sessiz", false, "Sessiz");
        k.tamsayi(&bekle, "bekle", 25, "Bekleme");
        k.metin(&ad, "ad", "yok", "Ad");
        k.tamsayi(&sayi, "sayi", 0, "Sayi");
    }
};

TEST(Bayrak, VarsayilanlarHemenYazilir) {
    Kume k;
    EXPECT_EQ(k.kod, "");
    EXPECT_EQ(k.ad, "yok");
    EXPECT_FALSE(k.sessiz);
    EXPECT_EQ(k.bekle, 25);
    // Parsing nothing succeeds and prints nothing, so the defaults checked above stay as they
    // were.
    EXPECT_FALSE(k.k.ayristir({}));
    EXPECT_EQ(k.cikti.metin(), "");
}

TEST(Bayrak, KullanimListesiAlfabetikVeSifirOlmayanVarsayilanlarla) {
    Kume k;
    k.k.kullanimYaz();
    EXPECT_EQ(k.cikti.metin(), kKullanim);
}

// Mixes one and two dashes, values after "=" and in the next argument, and a bare boolean. "--ad="
// replaces the default "yok" with an empty text, and "-7" is read as the value of -sayi instead of
// as an option.
TEST(Bayrak, SecenekBicimleri) {
    Kume k;
    ASSERT_FALSE(
        k.k.ayristir({"-kod", "AB 12", "--bekle=0x1f", "-sessiz", "--ad=", "-sayi", "-7"}));
    EXPECT_EQ(k.kod, "AB 12");
    EXPECT_EQ(k.bekle, 31);
    EXPECT_TRUE(k.sessiz);
    EXPECT_EQ(k.ad, "");
    EXPECT_EQ(k.sayi, -7);
    EXPECT_EQ(k.cikti.metin(), "");
}

// "-sessiz" is consumed here as the value of -ad, so the boolean of that name stays false.
TEST(Bayrak, DegerdekiEsittirVeTireKorunur) {
    Kume k;
    ASSERT_FALSE(k.k.ayristir({"-kod=a=b", "-ad", "-sessiz"}));
    EXPECT_EQ(k.kod, "a=b");
    EXPECT_EQ(k.ad, "-sessiz");
    EXPECT_FALSE(k.sessiz);
}

TEST(Bayrak, MantiksalDegerler) {
    const std::pair<const char*, bool> durumlar[] = {
        {"--sessiz", true},       {"-sessiz=true", true},   {"-sessiz=1", true},
        {"-sessiz=T", true},      {"-sessiz=false", false}, {"-sessiz=0", false},
        {"-sessiz=FALSE", false}, {"-sessiz=f", false},
    };
    for (const auto& [arg, beklenen] : durumlar) {
        Kume k;
        // Starting from the opposite value proves that the parser wrote the result, even where it
        // equals the default false.
        k.sessiz = !beklenen;
        EXPECT_FALSE(k.k.ayristir({arg})) << arg;
        EXPECT_EQ(k.sessiz, beklenen) << arg;
    }
}

TEST(Bayrak, MantiksalSecenekSonrakiArgumaniAlmaz) {
    Kume k;
    ASSERT_FALSE(k.k.ayristir({"-sessiz", "false", "-kod", "x"}));
    EXPECT_TRUE(k.sessiz);
    EXPECT_EQ(k.kod, "");  // "false" is the first non-option: parsing stopped there
}

// Each row pairs the arguments with what must be left over. The bare "--" is dropped, while "-"
// and the empty argument stop the parsing and are kept as the first leftover. The undefined "-yok"
// after "dosya" causes no error, since nothing behind the stop is looked at.
TEST(Bayrak, SecenekOlmayanArgumandaVeCiftTiredeDurur) {
    using Argumanlar = std::vector<std::string>;
    const std::pair<Argumanlar, Argumanlar> durumlar[] = {
        {{"-sayi", "3", "dosya", "-kod", "x", "-yok"}, {"dosya", "-kod", "x", "-yok"}},
        {{"-sayi", "3", "--", "-kod", "x"}, {"-kod", "x"}},
        {{"-sayi", "3", "-", "-kod", "x"}, {"-", "-kod", "x"}},
        {{"-sayi", "3", "", "-kod", "x"}, {"", "-kod", "x"}},
        {{"-sayi", "3"}, {}},
    };
    for (const auto& [args, kalanlar] : durumlar) {
        Kume k;
        EXPECT_FALSE(k.k.ayristir(args)) << args.size();
        EXPECT_EQ(k.sayi, 3);
        EXPECT_EQ(k.kod, "");
        EXPECT_FALSE(k.k.verildi("kod"));
        EXPECT_EQ(k.k.kalanlar(), kalanlar);
        EXPECT_EQ(k.cikti.metin(), "");
    }
}

// All three values equal their defaults, so the stored values alone could not tell that the
// options were given. An undefined name such as "yok" answers false.
TEST(Bayrak, VerilenSecenekVarsayilanDegerdeBileBilinir) {
    Kume k;
    ASSERT_FALSE(k.k.ayristir({"-kod=", "--bekle", "25", "-sessiz=false"}));
    for (const char* ad : {"kod", "bekle", "sessiz"}) EXPECT_TRUE(k.k.verildi(ad)) << ad;
    for (const char* ad : {"ad", "sayi", "yok"}) EXPECT_FALSE(k.k.verildi(ad)) << ad;
}

// Covers the signs, the base prefixes in both cases and both ends of the 64-bit range. A leading 0
// means octal, so "010" is 8, and a sign goes before the prefix, so "-0x10" is -16.
TEST(Bayrak, Tamsayilar) {
    const std::pair<const char*, int64_t> durumlar[] = {
        {"0", 0},
        {"-0", 0},
        {"+12", 12},
        {"010", 8},
        {"0o17", 15},
        {"0O17", 15},
        {"0b101", 5},
        {"0XfF", 255},
        {"-0x10", -16},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"0x7fffffffffffffff", INT64_MAX},
    };
    for (const auto& [metin, beklenen] : durumlar) {
        Kume k;
        EXPECT_FALSE(k.k.ayristir({"-sayi", metin})) << metin;
        EXPECT_EQ(k.sayi, beklenen) << metin;
    }
}

// 9223372036854775808 is one above the largest int64_t and is reported as out of range, whereas
// "08" is a parse error because 8 is no octal digit. An unknown "--x=1" is named with one dash and
// without its value.
TEST(Bayrak, HataSatiriVeArdindanKullanim) {
    const std::pair<std::vector<std::string>, const char*> durumlar[] = {
        {{"-x"}, "flag provided but not defined: -x"},
        {{"--x=1"}, "flag provided but not defined: -x"},
        {{"-kod"}, "flag needs an argument: -kod"},
        {{"-bekle", "abc"}, "invalid value \"abc\" for flag -bekle: parse error"},
        {{"-bekle="}, "invalid value \"\" for flag -bekle: parse error"},
        {{"-bekle=99999999999999999999"},
         "invalid value \"99999999999999999999\" for flag -bekle: value out of range"},
        {{"-bekle=9223372036854775808"},
         "invalid value \"9223372036854775808\" for flag -bekle: value out of range"},
        {{"-bekle=-9223372036854775809"},
         "invalid value \"-9223372036854775809\" for flag -bekle: value out of range"},
        {{"-bekle=08"}, "invalid value \"08\" for flag -bekle: parse error"},
        {{"-bekle=0x"}, "invalid value \"0x\" for flag -bekle: parse error"},
        {{"-bekle=0b2"}, "invalid value \"0b2\" for flag -bekle: parse error"},
        {{"-bekle=+"}, "invalid value \"+\" for flag -bekle: parse error"},
        {{"-bekle=1.5"}, "invalid value \"1.5\" for flag -bekle: parse error"},
        {{"-bekle= 1"}, "invalid value \" 1\" for flag -bekle: parse error"},
        {{"-sessiz=x"}, "invalid boolean value \"x\" for -sessiz: parse error"},
        {{"-sessiz="}, "invalid boolean value \"\" for -sessiz: parse error"},
        {{"---x"}, "bad flag syntax: ---x"},
        {{"-=x"}, "bad flag syntax: -=x"},
        {{"--=x"}, "bad flag syntax: --=x"},
        {{"-sayi", "1", "-x", "-kod", "y"}, "flag provided but not defined: -x"},
    };
    for (const auto& [args, satir] : durumlar) {
        Kume k;
        const Hata h = k.k.ayristir(args);
        EXPECT_EQ(h.metin(), satir);
        // Comparing the whole output proves that the error line comes first, and that it and the
        // listing are each written once.
        EXPECT_EQ(k.cikti.metin(), std::string(satir) + "\n" + kKullanim);
    }
}

// "-h=1" counts as well, since the value is cut off before the name is compared. The undefined
// "-yok" behind the request is not reached; otherwise its error line would appear.
TEST(Bayrak, YardimIstegiYalnizcaListeyiYazar) {
    for (const char* arg : {"-h", "--help", "-help", "-h=1"}) {
        Kume k;
        const Hata h = k.k.ayristir({"-kod", "x", arg, "-yok"});
        EXPECT_TRUE(h.iceriyor(errYardimIstendi)) << arg;
        EXPECT_EQ(h.metin(), "flag: help requested");
        EXPECT_EQ(k.cikti.metin(), kKullanim);
    }
}

// The lookup comes before the help check, so a defined h is an ordinary boolean and no listing is
// printed.
TEST(Bayrak, TanimliHSecenegiYardimSayilmaz) {
    test::BellekYazar cikti;
    BayrakKumesi k("deneme", cikti);
    bool h = false;
    k.mantiksal(&h, "h", false, "H");
    EXPECT_FALSE(k.ayristir({"-h"}));
    EXPECT_TRUE(h);
    EXPECT_EQ(cikti.metin(), "");
}

}  // namespace
}  // namespace zentrik
