/*
 * Checks how a job's format decides what the print function gets: raw bodies untouched, receipts
 * rendered, anything else refused. A recording print function keeps the target, body and details
 * of each call. The lease tests check the end time passed along in those details. The last test
 * uses the real print function, with a target that can't be parsed, to show which error wins.
 */
#include "ajan/yazici_bicimleri.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ajan/gunluk.hpp"
#include "ajan/termal_gdi_cagrilari.hpp"
#include "ajan/yazici.hpp"
#include "testler/bellek_akis.hpp"
#include "testler/ornek_is.hpp"
#include "testler/test_verisi.hpp"

namespace zentrik {
namespace {

using test::ornekIs;

struct KayitliBaski {
    std::vector<std::pair<std::string, std::string>> cagrilar;
    std::vector<BaskiAyrintisi> ayrintilar;
    Hata sonuc;
    // The function holds this object's address, so the object has to stay in place while it is in
    // use. sonuc is read at call time.
    BasmaFn fn() {
        return [this](const std::string& hedef, const std::string& govde, const BaskiAyrintisi& a) {
            cagrilar.emplace_back(hedef, govde);
            ayrintilar.push_back(a);
            return sonuc;
        };
    }
};

TEST(IsiBas, RawJobsGoToThePrintFunctionAsTheyAre) {
    for (const char* bicim : {"", "HAM"}) {
        SCOPED_TRACE(bicim);
        KayitliBaski baski;
        // A failing printer shows that its error is passed back unchanged.
        baski.sonuc = Hata("yazici kapali");
        // The length of 3 keeps the zero byte; without it the body would end after the first
        // letter.
        const Hata h =
            isiBas(ornekIs(bicim, " tcp:x:9100", std::string("a\0b", 3)), baski.fn(), {});
        EXPECT_EQ(h, baski.sonuc);
        ASSERT_EQ(baski.cagrilar.size(), 1u);
        EXPECT_EQ(baski.cagrilar[0].first, " tcp:x:9100");
        EXPECT_EQ(baski.cagrilar[0].second, std::string("a\0b", 3));
    }
}

TEST(IsiBas, OtherFormatsAreRefusedWithoutPrinting) {
    struct Durum {
        std::string bicim;
        std::string mesaj;
    };
    // Formats are compared exactly, so case and a leading space matter. The last name shows that a
    // line break and a quote are escaped in the message.
    for (const Durum& d : std::vector<Durum>{
             {"ham", R"(bilinmeyen is bicimi "ham"; yazici programini guncelleyin)"},
             {"Termal", R"(bilinmeyen is bicimi "Termal"; yazici programini guncelleyin)"},
             {" HAM", R"(bilinmeyen is bicimi " HAM"; yazici programini guncelleyin)"},
             {"PDF\n\"", R"(bilinmeyen is bicimi "PDF\n\""; yazici programini guncelleyin)"}}) {
        SCOPED_TRACE(d.bicim);
        KayitliBaski baski;
        // Target and body are bad as well, yet the message is about the format, which is judged
        // first.
        EXPECT_EQ(isiBas(ornekIs(d.bicim, "yanlis hedef", ""), baski.fn(), {}).metin(), d.mesaj);
        EXPECT_TRUE(baski.cagrilar.empty());
    }
}

TEST(IsiBas, ReceiptsAreRenderedWithTheOptionsSurface) {
    KayitliBaski baski;
    donguSecenekleri secenekler;
    int uretilen = 0;
    secenekler.ciziciUret = [&] {
        ++uretilen;
        return yeniTermalCizici();
    };
    ASSERT_FALSE(
        isiBas(ornekIs("TERMAL", "spooler:Fis", test::referansFis()), baski.fn(), secenekler));
    EXPECT_EQ(uretilen, 1);
    ASSERT_EQ(baski.cagrilar.size(), 1u);
    EXPECT_EQ(baski.cagrilar[0].first, "spooler:Fis");
    // 3 raw bytes, two blocks of 1736 and one of 872.
    EXPECT_EQ(baski.cagrilar[0].second.size(), 4347u);
    EXPECT_EQ(baski.cagrilar[0].second.substr(0, 3), "\x1B\x40\x0A");
}

// Only bytes that are surely ESC/POS may have the printer asked about them: an
// office printer on a raw port must get nothing its job did not contain.
TEST(IsiBas, ReceiptsAndJobsThatResetAnEscPosPrinterAreMarked) {
    struct Durum {
        std::string bicim;
        std::string govde;
        bool escpos;
    };
    // ESC @ must open the body: later in the text, or ESC alone, doesn't count. The last literal
    // is split because A is a hex digit and would be read as part of the escape.
    const Durum durumlar[] = {
        {"TERMAL", test::referansFis(), true},
        {"HAM", "\x1b@fis\n", true},
        {"", "\x1b@", true},
        {"HAM", "fis\x1b@", false},
        {"HAM", "\x1b", false},
        {"HAM", "%!PS-Adobe-3.0\n", false},
        {"",
         "\x1b"
         "A",
         false},
    };
    Gunluk gunluk(std::make_shared<test::BellekYazar>());
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.govde);
        KayitliBaski baski;
        Is is = ornekIs(d.bicim, "tcp:x:9100", d.govde);
        is.KiraMs = 60000;
        // A zero time would mean no lease, so the job needs a real one for the end time below.
        is.AlindigiAn = Zaman{} + std::chrono::hours(5);
        donguSecenekleri secenekler;
        secenekler.ciziciUret = [] { return yeniTermalCizici(); };
        ASSERT_FALSE(isiBas(is, baski.fn(), secenekler, &gunluk));
        ASSERT_EQ(baski.ayrintilar.size(), 1u);
        EXPECT_EQ(baski.ayrintilar[0].escpos, d.escpos);
        EXPECT_EQ(baski.ayrintilar[0].kiraSonu, is.AlindigiAn + std::chrono::seconds(60));
        // Compared by address: the caller's log itself has to arrive.
        EXPECT_EQ(baski.ayrintilar[0].gunluk, &gunluk);
    }
}

TEST(KiraSonu, YalnizcaKirasiOlanIsinVardir) {
    const Zaman alindi = Zaman{} + std::chrono::hours(5);
    struct Durum {
        int64_t kiraMs;
        Zaman alindigiAn;
        Zaman beklenen;
    };
    // A lease needs both a positive length and a pickup time; lacking either gives the zero time.
    const Durum durumlar[] = {
        {60000, alindi, alindi + std::chrono::minutes(1)},
        {0, alindi, Zaman{}},
        {-5, alindi, Zaman{}},
        {60000, Zaman{}, Zaman{}},
        // A lease beyond a day, which the service never gives, counts as a day.
        {INT64_MAX, alindi, alindi + std::chrono::hours(24)},
    };
    for (const Durum& d : durumlar) {
        Is is = ornekIs("HAM", "tcp:x:9100", "x");
        is.KiraMs = d.kiraMs;
        is.AlindigiAn = d.alindigiAn;
        EXPECT_EQ(kiraSonu(is), d.beklenen) << d.kiraMs;
    }
}

// The receipt is judged before the target, and the target only when printing.
TEST(IsiBas, AReceiptsOwnErrorComesBeforeTheTargets) {
    // The real print function, which parses the target itself.
    const BasmaFn uretimde = [](const std::string& hedef, const std::string& govde,
                                const BaskiAyrintisi& ayrinti) {
        return bas(Baglam::kok(), hedef, govde, ayrinti);
    };
    // Both receipt and target are wrong here, and the receipt's error is the one returned.
    EXPECT_EQ(isiBas(ornekIs("TERMAL", "yanlis", "{}"), uretimde, {}).metin(),
              "Termal fiş alanlar alanı geçersiz");
    // With a valid receipt the target's error appears, and it comes before any connection is
    // tried.
    EXPECT_EQ(isiBas(ornekIs("TERMAL", "yanlis", test::referansFis()), uretimde, {}).metin(),
              R"(bilinmeyen hedef: "yanlis")");
}

}  // namespace
}  // namespace zentrik
