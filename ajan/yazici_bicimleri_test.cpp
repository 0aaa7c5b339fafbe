#include "ajan/yazici_bicimleri.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ajan/termal_gdi_cagrilari.hpp"
#include "ajan/yazici.hpp"
#include "testler/ornek_is.hpp"
#include "testler/test_verisi.hpp"

namespace zentrik {
namespace {

using test::ornekIs;

struct KayitliBaski {
    std::vector<std::pair<std::string, std::string>> cagrilar;
    Hata sonuc;
    BasmaFn fn() {
        return [this](const std::string& hedef, const std::string& govde) {
            cagrilar.emplace_back(hedef, govde);
            return sonuc;
        };
    }
};

TEST(IsiBas, RawJobsGoToThePrintFunctionAsTheyAre) {
    for (const char* bicim : {"", "HAM"}) {
        SCOPED_TRACE(bicim);
        KayitliBaski baski;
        baski.sonuc = Hata("yazici kapali");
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
    for (const Durum& d : std::vector<Durum>{
             {"ham", R"(bilinmeyen is bicimi "ham"; yazici programini guncelleyin)"},
             {"Termal", R"(bilinmeyen is bicimi "Termal"; yazici programini guncelleyin)"},
             {" HAM", R"(bilinmeyen is bicimi " HAM"; yazici programini guncelleyin)"},
             {"PDF\n\"", R"(bilinmeyen is bicimi "PDF\n\""; yazici programini guncelleyin)"}}) {
        SCOPED_TRACE(d.bicim);
        KayitliBaski baski;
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
    EXPECT_EQ(baski.cagrilar[0].second.size(), 4347u);
    EXPECT_EQ(baski.cagrilar[0].second.substr(0, 3), "\x1B\x40\x0A");
}

// The receipt is judged before the target, and the target only when printing.
TEST(IsiBas, AReceiptsOwnErrorComesBeforeTheTargets) {
    const BasmaFn uretimde = [](const std::string& hedef, const std::string& govde) {
        return bas(Baglam::kok(), hedef, govde);
    };
    EXPECT_EQ(isiBas(ornekIs("TERMAL", "yanlis", "{}"), uretimde, {}).metin(),
              "Termal fiş alanlar alanı geçersiz");
    EXPECT_EQ(isiBas(ornekIs("TERMAL", "yanlis", test::referansFis()), uretimde, {}).metin(),
              R"(bilinmeyen hedef: "yanlis")");
}

}  // namespace
}  // namespace zentrik
