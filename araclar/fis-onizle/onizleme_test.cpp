#include "araclar/fis-onizle/onizleme.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "testler/test_verisi.hpp"

namespace zentrik {
namespace {

TEST(FisKagidi, ReferansFis) {
    auto k = fisKagidi(test::referansFis());
    ASSERT_TRUE(k) << k.error().metin();
    // The size-2 line's band of 60 rows in three strips; the raw bytes draw nothing.
    ASSERT_EQ(k->genislik, 576u);
    ASSERT_EQ(k->yukseklik, 60u);
    EXPECT_GT(std::count(k->pikseller.begin(), k->pikseller.end(), 0), 500);
    // Ten centred cells of 24 dots and characters 48 dots high: the dots lie in
    // columns 168 to 407 of the band's top 48 rows.
    for (size_t y = 0; y < k->yukseklik; ++y) {
        for (size_t x = 0; x < k->genislik; ++x) {
            if (y < 48 && x >= 168 && x < 408) continue;
            ASSERT_EQ(k->pikseller[y * k->genislik + x], 255) << x << "," << y;
        }
    }
}

TEST(FisKagidi, GecersizBelgeninMesaji) {
    std::string govde = test::referansFis();
    const std::string kopya = R"("kopya": 1)";
    govde.replace(govde.find(kopya), kopya.size(), R"("kopya": 4)");
    EXPECT_EQ(fisKagidi(govde).error().metin(), "Termal fiş kopya alanı geçersiz");
    EXPECT_EQ(fisKagidi("").error().metin(), "Termal fiş nesne alanı geçersiz");
}

}  // namespace
}  // namespace zentrik
