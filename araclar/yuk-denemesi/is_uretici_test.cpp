#include "araclar/yuk-denemesi/is_uretici.hpp"

#include <gtest/gtest.h>

namespace zentrik::yuk {
namespace {

TEST(IsUretici, AyniNoAyniIs) {
    const IsTanimi a = isUret(17, 3, Karisim::karisik, 40);
    const IsTanimi b = isUret(17, 3, Karisim::karisik, 40);
    EXPECT_EQ(a.bicim, b.bicim);
    EXPECT_TRUE(a.govde == b.govde);
    EXPECT_FALSE(isUret(17, 4, Karisim::ham, 40).govde == isUret(17, 3, Karisim::ham, 40).govde);
}

TEST(IsUretici, KarisimdaIkiTurVeBoyutlar) {
    int fis = 0;
    size_t enKucuk = SIZE_MAX, enBuyuk = 0;
    for (int no = 1; no <= 2000; ++no) {
        const IsTanimi is = isUret(no, 1, Karisim::karisik, 40);
        if (is.bicim == "TERMAL") {
            ++fis;
            continue;
        }
        EXPECT_EQ(is.bicim, "HAM");
        enKucuk = std::min(enKucuk, is.govde.size());
        enBuyuk = std::max(enBuyuk, is.govde.size());
    }
    EXPECT_NEAR(fis, 600, 80);
    EXPECT_LT(enKucuk, 200u);
    EXPECT_GT(enBuyuk, 256u * 1024);
}

TEST(IsUretici, HamIsBaytBaytTaninir) {
    const IsTanimi is = isUret(5, 9, Karisim::ham, 40);
    const auto tam = baskiCoz(is.govde, 9, Karisim::ham, 40);
    ASSERT_TRUE(tam.has_value());
    EXPECT_EQ(tam->no, 5);
    EXPECT_TRUE(tam->tam);

    std::string eksik = is.govde;
    eksik.erase(eksik.size() / 2, 1);
    EXPECT_FALSE(baskiCoz(eksik, 9, Karisim::ham, 40)->tam);
    EXPECT_FALSE(baskiCoz(is.govde.substr(0, is.govde.size() - 1), 9, Karisim::ham, 40)->tam);
    EXPECT_FALSE(baskiCoz("baska bir sey", 9, Karisim::ham, 40).has_value());
}

TEST(IsUretici, FisinSonuIsaretiyleTamdir) {
    const IsTanimi is = isUret(12, 9, Karisim::fis, 40);
    EXPECT_EQ(is.bicim, "TERMAL");
    // What the printer gets from a receipt: its raw steps around raster blocks.
    const std::string basilan =
        std::string("\x1b@ZSOAK-BAS 12;") + "\x1dv0 raster" + "ZSOAK-SON 12;";
    EXPECT_EQ(baskiCoz(basilan, 9, Karisim::fis, 40)->no, 12);
    EXPECT_TRUE(baskiCoz(basilan, 9, Karisim::fis, 40)->tam);
    EXPECT_FALSE(baskiCoz(basilan.substr(0, basilan.size() - 3), 9, Karisim::fis, 40)->tam);
}

}  // namespace
}  // namespace zentrik::yuk
